// The similarity behind an update's suggestions: what it forgives, what it weighs, and that the
// index finds what comparing with every old id would.
#include "compare/FuzzyMatch.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// One row of the table: OldIds fill a fresh index in the order they stand, NewId is looked up in
// it, and Expected is the text of the old id that must come back. Expected is compared as text, so
// it has to repeat its entry in OldIds letter for letter.
struct TNearMiss {
    const char* Kind;
    const char* NewId;
    std::vector<const char*> OldIds;
    const char* Expected; // nullptr: no suggestion
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TNearMiss. Without it, a failing row would be described by the raw bytes of the struct.
void PrintTo(const TNearMiss& c, std::ostream* os) {
    *os << c.Kind;
}

// The fixture holds no state; it only gives the rows a suite of their own. A row's full test name
// reads like FuzzyMatch/NearMiss.SuggestsTheExpectedOldIdOrNone/Negation.
class NearMiss : public testing::TestWithParam<TNearMiss> {};

TEST_P(NearMiss, SuggestsTheExpectedOldIdOrNone) {
    const TNearMiss& c = GetParam();
    TFuzzyIndex index;
    // The payload is the position in OldIds, which is how a match is turned back into its text
    // below. No translation is given, so these rows test the similarity of the ids alone.
    for (size_t i = 0; i < c.OldIds.size(); ++i)
        index.Add(QString::fromUtf8(c.OldIds[i]), std::nullopt, qint32(i));
    const TFuzzyIndex::TMatch match = index.Best(QString::fromUtf8(c.NewId), std::nullopt);
    if (!c.Expected) {
        // The streamed part runs only when the expectation fails, that is when there is a match,
        // so the payload is not used as a subscript for an empty result.
        EXPECT_FALSE(match) << "suggested " << c.OldIds[size_t(match.Payload)] << " ("
                            << match.Score << ")";
        return;
    }
    // This has to be an ASSERT: it leaves the test before the next line uses the payload of a
    // match that does not exist.
    ASSERT_TRUE(match) << "nothing suggested";
    EXPECT_STREQ(c.OldIds[size_t(match.Payload)], c.Expected) << match.Score;
}

// Many rows hold a second, weaker candidate, so they check the ranking as well as the threshold.
// The weight of a change depends on the length around it: "Retry in 5 seconds" against "Retry in
// 10 seconds" differs in one word of four and gives nothing, while "Keep the last 5 copies of
// files" against its "10" form differs in one of seven and is suggested. The lambda at the end
// turns Kind into the test name, so each Kind must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FuzzyMatch, NearMiss,
    testing::Values(
        // Forgiven: what leaves the translation as it is.
        TNearMiss{"AcceleratorMoved", "De_lay", {"D_elay", "Relay"}, "D_elay"},
        TNearMiss{"AmpersandAccelerator", "&Open", {"O&pen", "Pen"}, "O&pen"},
        TNearMiss{"LetterCase", "Open File", {"Open file", "Open folder"}, "Open file"},
        TNearMiss{"TrailingColon", "Saving:", {"Saving", "Saved"}, "Saving"},
        TNearMiss{"TrailingFullStop", "Done.", {"Done"}, "Done"},
        TNearMiss{"EllipsisCharacter", "Open\u2026", {"Open...", "Open"}, "Open..."},
        TNearMiss{"SoftHyphen", "Auto\u00ADmatic", {"Automatic", "Manual"}, "Automatic"},
        TNearMiss{"TypographicQuotesAndDashes",
                  "Can\u2019t open \u201c%s\u201d \u2014 skipped",
                  {"Can't open '%s' - skipped", "Can't open %s"},
                  "Can't open '%s' - skipped"},
        TNearMiss{"WhiteSpace", "Open  the\nfile", {"Open the file"}, "Open the file"},
        TNearMiss{"Inflection", "Open files", {"Open file", "Close files"}, "Open file"},
        TNearMiss{"InflectionOfAWordEndingInE", "Disabled", {"Disable", "Disclosed"}, "Disable"},
        TNearMiss{"OtherCaseInsideAWordOfASentence",
                  "gpg.ssh.defaultKeyCommand succeeded but returned no keys: %s %s",
                  {"gpg.ssh.defaultKeycommand succeeded but returned no keys: %s %s"},
                  "gpg.ssh.defaultKeycommand succeeded but returned no keys: %s %s"},
        TNearMiss{"OneWordOfALongSentence",
                  "The file could not be saved because the disk is full",
                  {"The file could not be saved because the disk was full",
                   "The file could not be opened"},
                  "The file could not be saved because the disk was full"},
        TNearMiss{"TheClosestOfSeveral",
                  "Remove the selected item",
                  {"Remove all items", "Remove the selected items", "Rename the selected item"},
                  "Remove the selected items"},
        // Weighed: what a translator must change.
        TNearMiss{"Negation", "No Saved Networks", {"Saved Networks"}, nullptr},
        TNearMiss{"NegationTakenAway",
                  "Connection is encrypted",
                  {"Connection is not encrypted"},
                  nullptr},
        TNearMiss{"OtherVerb", "failed to exec '%s'", {"failed to delete '%s'"}, nullptr},
        TNearMiss{"OtherNumber", "Retry in 5 seconds", {"Retry in 10 seconds"}, nullptr},
        // In a long text one such change is one edit among many words that stay.
        TNearMiss{"NegationInALongSentence",
                  "Press Esc to cancel or Backspace to disable the keyboard shortcut.",
                  {"Press Esc to cancel or Backspace to reset the keyboard shortcut."},
                  "Press Esc to cancel or Backspace to reset the keyboard shortcut."},
        TNearMiss{"OtherNumberInALongerText",
                  "Keep the last 5 copies of files",
                  {"Keep the last 10 copies of files", "Keep files"},
                  "Keep the last 10 copies of files"},
        TNearMiss{"OtherCaseInsideAWord", "%.1f Mb", {"%.1f MB"}, nullptr},
        TNearMiss{"OtherPlaceholder", "Deleted %d files", {"Deleted %s files"}, nullptr},
        TNearMiss{"Unrelated", "Print the document", {"Quit", "Network settings"}, nullptr}),
    [](const testing::TestParamInfo<TNearMiss>& info) { return std::string(info.param.Kind); });

TEST(FuzzyMatch, KeyForgivesWhatATranslationDoesNotDependOn) {
    // Four things happen to this text at once: the accelerator underscore goes, letters are
    // lowered, runs of spaces shrink to one with none left at the ends, and the closing ellipsis
    // is dropped.
    EXPECT_EQ(FuzzyKey(u"  _Save   As\u2026 "), QStringLiteral("save as"));
    // A doubled ampersand is Qt's way to write a literal one, so it becomes a single "&" instead
    // of vanishing like an accelerator mark.
    EXPECT_EQ(FuzzyKey(u"Fish && Chips"), QStringLiteral("fish & chips"));
    EXPECT_EQ(FuzzyKey(u"Step 2:"), QStringLiteral("step 2"));
    // Inside the text the full stops stay: "2.5" is not "25".
    EXPECT_NE(FuzzyKey(u"Version 2.5"), FuzzyKey(u"Version 25"));
}

TEST(FuzzyMatch, WordsKeepPlaceholdersAndNumbersApart) {
    const QStringList words = FuzzyWords(FuzzyKey(u"Copied %1$s to %(dest)s in 3.5 s {name}"));
    // The eight words are copied, %1$s, to, %(dest)s, in, 3.5, s and {name}. The size is asserted
    // because the lines below subscript up to index 7.
    ASSERT_EQ(words.size(), 8) << words.join(u'|').toStdString();
    // Each word starts with one extra character ahead of its text, which mid(1) skips.
    EXPECT_EQ(words[1].mid(1), QStringLiteral("%1$s"));
    EXPECT_EQ(words[3].mid(1), QStringLiteral("%(dest)s"));
    EXPECT_EQ(words[5].mid(1), QStringLiteral("3.5"));
    EXPECT_EQ(words[7].mid(1), QStringLiteral("{name}"));
    // The leading character differs between a placeholder and a number, so the two kinds cannot
    // compare equal even if their text did.
    EXPECT_NE(words[1][0], words[5][0]);
}

TEST(FuzzyMatch, SimilarityIsSymmetricAndOneForTheSameKey) {
    // Case, the underscore and the full stop all disappear in the key, so both sides become "open
    // file" and score exactly 1.
    EXPECT_DOUBLE_EQ(FuzzySimilarity(u"Open _File", u"open file."), 1.0);
    // One inflected word and one added word: enough to fall short of 1, yet more than half must
    // remain. Both argument orders have to give the same number.
    const double ab = FuzzySimilarity(u"Remove the item", u"Remove the items now");
    EXPECT_DOUBLE_EQ(ab, FuzzySimilarity(u"Remove the items now", u"Remove the item"));
    EXPECT_GT(ab, 0.5);
    EXPECT_LT(ab, 1.0);
}

// The index must not lose the best old id for its shortcuts: over ids of common and rare
// words alike, it suggests what scoring every old id would, whenever that reaches the threshold.
TEST(FuzzyMatch, IndexFindsWhatComparingEveryOldIdFinds) {
    const QStringList common = {"the", "file", "to", "open"};
    const QStringList rare = {"printer", "network",  "folder", "window", "volume",  "color",
                              "account", "password", "device", "server", "monitor", "tab"};
    // The fixed seed makes every run draw the same ids, so a failure can be repeated. Adding,
    // removing or reordering a draw changes all ids that follow it.
    QRandomGenerator random(7);
    const auto sentence = [&] {
        QStringList words;
        // bounded(6) gives 0 to 5, so a sentence has 2 to 7 words. About one word in three is
        // rare, and a word may occur more than once.
        const int n = 2 + int(random.bounded(6));
        for (int i = 0; i < n; ++i)
            words.append(random.bounded(3) == 0 ? rare[random.bounded(rare.size())]
                                                : common[random.bounded(common.size())]);
        return words.join(u' ');
    };
    // Enough old ids that the common words are held by more than the index scans.
    QStringList old;
    // The number at the end takes 50 values, so each one closes 60 of the 3000 ids. A given common
    // word is expected in roughly half of them, a given rare word in little more than a tenth.
    for (int i = 0; i < 3000; ++i)
        old.append(sentence() + u' ' + QString::number(i % 50));
    TFuzzyIndex index;
    for (qsizetype i = 0; i < old.size(); ++i)
        index.Add(old[i], std::nullopt, qint32(i));
    int found = 0;
    for (int q = 0; q < 150; ++q) {
        // A new id close to an old one: a word changed, added or left out.
        QStringList words = old[random.bounded(old.size())].split(u' ');
        // The position may also be that of the closing number, so numbers get replaced and removed
        // too.
        const int at = int(random.bounded(words.size()));
        switch (random.bounded(3)) {
        case 0:
            // The draw can hit the word already there; the id then equals an old one and the best
            // score is 1.
            words[at] = rare[random.bounded(rare.size())];
            break;
        case 1:
            words.insert(at, common[random.bounded(common.size())]);
            break;
        default:
            // The shortest old id is two words and a number, so taking one away still leaves two.
            if (words.size() > 2) words.removeAt(at);
        }
        const QString id = words.join(u' ');
        // The reference answer comes from scoring all 3000 old ids. On a tie the first one is
        // kept, and closest serves only the failure message.
        double best = 0;
        QString closest;
        for (const QString& o : old)
            if (const double s = FuzzySimilarity(id, o); s > best) {
                best = s;
                closest = o;
            }
        const TFuzzyIndex::TMatch match = index.Best(id, std::nullopt);
        // Here the index must stay silent: a suggestion below the threshold is as wrong as a lost
        // one.
        if (best < FuzzyThreshold) {
            EXPECT_FALSE(match) << id.toStdString();
            continue;
        }
        ASSERT_TRUE(match) << id.toStdString() << ": " << closest.toStdString() << " " << best;
        // Scores are compared, not payloads, because different old ids can tie for the best score
        // and either would be a right answer.
        EXPECT_DOUBLE_EQ(match.Score, best) << id.toStdString();
        ++found;
    }
    EXPECT_GT(found, 30); // the draw gives close ids, not only misses
}

} // namespace

namespace {

struct TAdaptCase {
    const char* Name;
    const char* OldId;
    const char* NewId;
    const char* Translation;
    const char* Expected;
    // True leaves the first letter of the translation alone: "Kein Git-Repository" keeps its
    // capital where "Pas un dépôt git" becomes "pas un dépôt git". Rows that omit it get false.
    bool KeepCase = false;
};

class Adapted : public testing::TestWithParam<TAdaptCase> {};

// What the template changed that a translation carries too goes into the suggestion; the
// rest of the translation stays as the translator wrote it.
TEST_P(Adapted, CarriesTheTemplatesChangeIntoTheTranslation) {
    const TAdaptCase& c = GetParam();
    // The result is always a text. Where a change cannot be carried over, the translation comes
    // back as it was, so such rows repeat Translation in Expected.
    EXPECT_EQ(AdaptedTranslation(QString::fromUtf8(c.OldId), QString::fromUtf8(c.NewId),
                                 QString::fromUtf8(c.Translation), c.KeepCase),
              QString::fromUtf8(c.Expected));
}

// The accelerator rows show the finer rules. "(_P)" after Chinese text goes with its brackets,
// while in "Mot de _passe" only the underscore goes. An added one is put as "(_A)" before the
// full-width colon, with the letter taken from the new id, but "Authentifier" stays unmarked,
// since nothing tells which letter to choose. In the last row neither the lower case nor the
// dropped full stop is carried over, because the texts end in a line feed.
INSTANTIATE_TEST_SUITE_P(
    FuzzyMatch, Adapted,
    testing::Values(
        TAdaptCase{"FirstLetterLowered", "Not a git repository", "not a git repository",
                   "Pas un dépôt git", "pas un dépôt git"},
        TAdaptCase{"CapitalNounsStay", "Not a git repository", "not a git repository",
                   "Kein Git-Repository", "Kein Git-Repository", true},
        TAdaptCase{"FullStopDropped", "You need to specify a tag name.",
                   "you need to specify a tag name", "你需要指定一个标签名称。",
                   "你需要指定一个标签名称"},
        TAdaptCase{"ColonAdded", "Saving", "Saving:", "Enregistrement", "Enregistrement:"},
        TAdaptCase{"Ellipsis", "Open...", "Open\u2026", "Ouvrir...", "Ouvrir\u2026"},
        TAdaptCase{"QuotesAroundAPlaceholder", "No file '%s'", "No file \u201c%s\u201d",
                   "Kein Datei '%s' hier", "Kein Datei \u201c%s\u201d hier"},
        TAdaptCase{"TheTranslatorsOwnQuotesStay", "No file '%s'", "No file \u201c%s\u201d",
                   "Aucun fichier \u00ab %s \u00bb", "Aucun fichier \u00ab %s \u00bb"},
        TAdaptCase{"AnotherWordLeavesItAlone", "Delete the file", "Delete the files",
                   "Supprimer le fichier", "Supprimer le fichier"},
        TAdaptCase{"AcceleratorTakenAway", "Air_plane Mode", "Airplane Mode",
                   "\u98de\u884c\u6a21\u5f0f(_P)", "\u98de\u884c\u6a21\u5f0f"},
        TAdaptCase{"AcceleratorTakenAwayInsideAWord", "_Password", "Password", "Mot de _passe",
                   "Mot de passe"},
        TAdaptCase{"AcceleratorAddedAfterAScriptOfItsOwn", "Authenticate:", "_Authenticate:",
                   "\u8ba4\u8bc1\uff1a", "\u8ba4\u8bc1(_A)\uff1a"},
        TAdaptCase{"AcceleratorAddedNotPlacedInWords", "Authenticate", "_Authenticate",
                   "Authentifier", "Authentifier"},
        TAdaptCase{"IdentifierIsNoAccelerator", "eject_with_operation failed", "eject failed",
                   "\u00e9chec de eject_with_operation", "\u00e9chec de eject_with_operation"},
        TAdaptCase{"LinesEndingInALineFeedStay", "Done.\n", "done\n", "Fait.\n", "Fait.\n"}),
    [](const testing::TestParamInfo<TAdaptCase>& info) { return std::string(info.param.Name); });

// Unlike TAdaptCase, a row can expect no result at all, which is different from a translation
// returned unchanged.
struct TSubstituteCase {
    const char* Name;
    const char* OldId;
    const char* NewId;
    const char* Translation;
    const char* Expected; // nullptr: the translation does not take the change
};

class Substituted : public testing::TestWithParam<TSubstituteCase> {};

// A part of the id that the translation holds as the id wrote it is put in its place; any
// other change leaves the translation to the translator.
TEST_P(Substituted, PutsTheNewPartWhereTheTranslationHoldsTheOld) {
    const TSubstituteCase& c = GetParam();
    const std::optional<QString> text = SubstitutedTranslation(
        QString::fromUtf8(c.OldId), QString::fromUtf8(c.NewId), QString::fromUtf8(c.Translation));
    if (!c.Expected) {
        // The optional is dereferenced only if the expectation fails, which means that it holds a
        // text.
        EXPECT_FALSE(text) << text->toStdString();
        return;
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QString::fromUtf8(c.Expected));
}

// In "%s to %d" the translation holds "%s" twice, so the place to change is ambiguous and the
// result is empty. "file" inside "file2" does not count as held. "VPN" is held, but "Picture" is a
// word to translate, so it is not put in. An appended ": %s" goes before the closing line feed of
// the translation.
INSTANTIATE_TEST_SUITE_P(
    FuzzyMatch, Substituted,
    testing::Values(
        TSubstituteCase{"Option", "--abort expects no arguments", "--quit expects no arguments",
                        "--abort tar inga argument", "--quit tar inga argument"},
        TSubstituteCase{"TwoOptions", "--branch and --default are mutually exclusive",
                        "--cached and --files are mutually exclusive",
                        "--branch und --default schlie\u00dfen sich gegenseitig aus",
                        "--cached und --files schlie\u00dfen sich gegenseitig aus"},
        TSubstituteCase{"PlaceholderLetter", "%i minute", "%d minute", "%i \u5206\u949f",
                        "%d \u5206\u949f"},
        TSubstituteCase{"CommandInQuotes", "Otherwise, please use 'git rm --cached'\n",
                        "Otherwise, please use 'git restore --staged'\n",
                        "Sinon, utilisez \u00ab git rm --cached \u00bb\n",
                        "Sinon, utilisez \u00ab git restore --staged \u00bb\n"},
        TSubstituteCase{"CommandOfAnotherShape", "could not reset --hard",
                        "could not configure '%s'", "impossible de faire reset --hard", nullptr},
        TSubstituteCase{"WordOfTheLanguageNotCarried", "Add VPN", "Add Picture", "Ajouter un VPN",
                        nullptr},
        TSubstituteCase{"KeptWordBesideOwnScript", "Cannot store %s", "Cannot store $sha1",
                        "%s \u3092\u4fdd\u5b58\u3067\u304d\u307e\u305b\u3093",
                        "$sha1 \u3092\u4fdd\u5b58\u3067\u304d\u307e\u305b\u3093"},
        TSubstituteCase{"EndMarkLeftToTheTranslation", "--abort expects no arguments.",
                        "--quit expects no arguments", "--abort tar inga argument.",
                        "--quit tar inga argument."},
        TSubstituteCase{"TranslatedWord", "failed to stat '%s'", "failed to exec '%s'",
                        "impossible de lire '%s'", nullptr},
        TSubstituteCase{"InsideAnotherWord", "Delete the file", "Delete the files",
                        "Supprimer le fichier file2", nullptr},
        TSubstituteCase{"HeldTwice", "%s to %s", "%s to %d", "%s \u2192 %s", nullptr},
        TSubstituteCase{"PlaceholderAppended", "packet write failed", "packet write failed: %s",
                        "\u00e9chec de l'\u00e9criture du paquet\n",
                        "\u00e9chec de l'\u00e9criture du paquet: %s\n"},
        TSubstituteCase{"PlaceholderAround", "HEAD detached at", "(HEAD detached at %s)",
                        "HEAD \u043e\u0442\u0434\u0435\u043b\u0451\u043d",
                        "(HEAD \u043e\u0442\u0434\u0435\u043b\u0451\u043d %s)"},
        TSubstituteCase{"WordsAdded", "conflict style", "conflict style (merge)",
                        "style de conflit", nullptr}),
    [](const testing::TestParamInfo<TSubstituteCase>& info) {
        return std::string(info.param.Name);
    });

// An old id below the threshold is suggested where its translation takes the new id's change,
// and ranks above one that is closer but whose translation would need the translator; without
// translations the closer one stays the suggestion.
TEST(FuzzyMatch, TranslationThatTakesTheChangeRanksFirst) {
    const QString id = QStringLiteral("--quit expects no arguments");
    const QString taken = QStringLiteral("--abort expects no arguments");
    const QString closer = QStringLiteral("--quit expects no arguments at all");
    // These two assertions guard the setup: the test shows something only while one id lies below
    // the threshold and the other reaches it. A change to the scoring or the threshold may call
    // for other sentences here.
    ASSERT_LT(FuzzySimilarity(id, taken), FuzzyThreshold);
    ASSERT_GE(FuzzySimilarity(id, closer), FuzzyThreshold);

    TFuzzyIndex index;
    // Going from this id to the new one drops "at all", which the translation does not hold in
    // those words, so the change cannot be carried over. Payload 1 marks this closer id in both
    // indexes, payload 0 the one that takes the change.
    index.Add(closer, std::nullopt, 1, 0, QStringLiteral("--quit tar inga argument alls"));
    index.Add(taken, std::nullopt, 0, 0, QStringLiteral("--abort tar inga argument"));
    const TFuzzyIndex::TMatch match = index.Best(id, std::nullopt);
    ASSERT_TRUE(match);
    EXPECT_EQ(match.Payload, 0) << match.Score;

    // The same ids in the same order, now without translations: only similarity counts, and the id
    // below the threshold cannot win.
    TFuzzyIndex bare;
    bare.Add(closer, std::nullopt, 1);
    bare.Add(taken, std::nullopt, 0);
    const TFuzzyIndex::TMatch plain = bare.Best(id, std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain.Payload, 1);

    // Having a translation is not enough to be suggested below the threshold. "stat" does not
    // occur in "impossible de lire '%s'", so there is nowhere to put "exec", and the lookup finds
    // nothing.
    TFuzzyIndex translated;
    translated.Add(QStringLiteral("failed to stat '%s'"), std::nullopt, 0, 0,
                   QStringLiteral("impossible de lire '%s'"));
    EXPECT_FALSE(translated.Best(QStringLiteral("failed to exec '%s'"), std::nullopt));
}

} // namespace
