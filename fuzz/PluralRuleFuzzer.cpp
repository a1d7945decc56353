// The plural rule of a catalog header on arbitrary text: the header is read with its other
// fields around the Plural-Forms line, and a rule it accepts gives a form for every count it
// was checked on; one it refuses says why. The rest of the input, cut where a NUL byte is,
// is also parsed as an expression alone and evaluated for counts taken from the input.
#include "fuzz/FuzzSupport.h"

#include "platform/PluralRule.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString header = QString::fromUtf8(bytes);
    const PluralReading reading = PluralRule::ReadHeader(header);
    if (reading.Rule) {
        if (!reading.Problem.isEmpty()) FuzzFailure("an accepted rule has a problem");
        const int count = reading.Rule->Count();
        if (count < 1 || count > PluralRule::MaxForms)
            FuzzFailure("an accepted rule has a number of forms out of range");
        for (unsigned long n = 0; n <= PluralRule::CheckedCounts; ++n) {
            const std::optional<int> form = reading.Rule->FormFor(n);
            if (!form || *form < 0 || *form >= count)
                FuzzFailure("an accepted rule gives no form for a checked count",
                            QString::number(n));
        }
    }
    if (PluralRule::FromHeader(header).has_value() != reading.Rule.has_value())
        FuzzFailure("FromHeader and ReadHeader disagree");

    // Counts a rule is never checked on: the largest values, and the input's first bytes.
    unsigned long taken = 0;
    std::memcpy(&taken, data, std::min(size, sizeof taken));
    const qsizetype nul = bytes.indexOf('\0');
    const QString expression = QString::fromUtf8(nul < 0 ? bytes : bytes.mid(nul + 1));
    if (const auto rule = PluralRule::Parse(PluralRule::MaxForms, expression))
        for (unsigned long n : {taken, ~0UL, ~0UL - 1, 1UL << 63})
            (void)rule->FormFor(n);
    return 0;
}
