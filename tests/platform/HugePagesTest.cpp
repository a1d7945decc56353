// The start again with the heap on huge pages is the program's own affair: what it starts
// itself (an editor, a viewer) gets the environment the user gave.
#include "tests/common/QtPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TunablesCase {
    const char* name;
    const char* given; // GLIBC_TUNABLES as the user gives it; nullptr: unset
};

class HugePagesRestart : public testing::TestWithParam<TunablesCase> {};

TEST_P(HugePagesRestart, ChildrenGetTheEnvironmentTheUserGave) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GLIBC_TUNABLES");
    if (GetParam().given) env.insert("GLIBC_TUNABLES", GetParam().given);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(HUGE_PAGES_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    if (!lines[0].contains("glibc.malloc.hugetlb=1"))
        GTEST_SKIP() << "this build does not start again (a sanitizer replaces the allocator)";
    const QString given = GetParam().given ? QString::fromUtf8(GetParam().given) : "<unset>";
    EXPECT_EQ(lines[1], "children get: " + given);
}

INSTANTIATE_TEST_SUITE_P(Cases, HugePagesRestart,
                         testing::Values(TunablesCase{"Unset", nullptr}, TunablesCase{"Empty", ""},
                                         TunablesCase{"OtherSetting", "glibc.malloc.check=0"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
