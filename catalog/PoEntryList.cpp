#include "PoEntryList.h"

#include "Collation.h"
#include "Exception.h"
#include "Format.h"
#include "Soundex.h"
#include "Translate.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

TPoEntryList::KeyEntries::~KeyEntries() {
    if (FSize > 1)
        delete[] FMany;
}

void TPoEntryList::KeyEntries::append(TPoEntry* po) {
    if (FSize == 0) {
        FOne = po;
    } else {
        if (FSize == FCapacity) {
            const qint32 capacity = FCapacity * 2;
            auto* many = new TPoEntry*[capacity];
            std::copy(begin(), end(), many);
            if (FSize > 1)
                delete[] FMany;
            FMany = many;
            FCapacity = capacity;
        }
        FMany[FSize] = po;
    }
    ++FSize;
}

QString TPoEntryList::SearchKey(const QString& msgId) {
    const qsizetype lf = msgId.indexOf(u'\n');
    return lf < 0 ? msgId : msgId.first(lf);
}

void TPoEntryList::ThrowEmptySubList() {
    throw Exception(
        Translate("Internal error in TPoEntryList data structure. Sublist for searchkey was empty."));
}

void TPoEntryList::Clear() {
    list.clear();
    FBuckets.clear();
    FEntries.clear();
    FSorted.clear();
    FSortedValid = true;
    SoundList.clear();
    CiList.clear();
    FLookupValid = false;
    FSoundActive = false;
    FHasHeaderEntry = false;
}

TPoEntryList::KeyBucket* TPoEntryList::Bucket(const QString& msgId) const {
    return list.value(SearchKey(msgId), nullptr);
}

void TPoEntryList::Store(TPoEntry&& entry) {
    QString key = SearchKey(entry.MsgId);
    KeyBucket* bucket = list.value(key, nullptr);
    if (bucket) {
        for (const TPoEntry* po : bucket->Entries)
            if (po->MsgId == entry.MsgId)
                throw Exception(Format(Translate("This list of translations cannot handle MsgId "
                                                 "duplicates. Please remove the duplicate of "
                                                 "\"%s\"."),
                                       entry.MsgId));
    } else {
        bucket = &FBuckets.emplace_back();
        list.insert(key, bucket);
        FSortedValid = false;
        FLookupValid = false;
    }
    // Only the header entry itself describes the header: ids that merely begin with a
    // line break share its empty key.
    if (entry.MsgId.isEmpty()) {
        FHeader.FromText(entry.MsgStr);
        FHasHeaderEntry = true;
    }
    bucket->Entries.append(&FEntries.emplace_back(std::move(entry)));
}

namespace {
// A copy that holds no spare capacity: the parser grows its texts line by line, and a
// large catalog would otherwise keep all that slack.
QString Exact(const QString& text) {
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}
QStringList Exact(const QStringList& lines) {
    QStringList copy;
    if (!lines.isEmpty()) {
        copy.reserve(lines.size());
        copy.append(lines);
    }
    return copy;
}
TPoEntry ExactCopy(const TPoEntry& po) {
    TPoEntry copy;
    copy.UserCommentList = Exact(po.UserCommentList);
    copy.AutoCommentList = Exact(po.AutoCommentList);
    copy.HistCommentList = Exact(po.HistCommentList);
    copy.FlagCommentList = Exact(po.FlagCommentList);
    copy.IdEntry = po.IdEntry;
    copy.IdLine = po.IdLine;
    copy.MsgId = Exact(po.MsgId);
    copy.MsgStr = Exact(po.MsgStr);
    copy.Merged = po.Merged;
    copy.Fuzzy = po.Fuzzy;
    return copy;
}
} // namespace

void TPoEntryList::AddEntry(TPoEntry& entry) {
    if (entry.IdEntry < 0)
        entry.IdEntry = qint32(TotalEntries() + 1);
    TPoEntry copy(entry);
    Store(std::move(copy));
}

TPoEntry* TPoEntryList::FindEntry(const QString& MsgId) const {
    const KeyBucket* bucket = Bucket(MsgId);
    if (!bucket)
        return nullptr;
    for (TPoEntry* po : bucket->Entries)
        if (po->MsgId == MsgId)
            return po;
    return nullptr;
}

const std::vector<TPoEntryList::KeyBucket*>& TPoEntryList::SortedKeys() const {
    if (!FSortedValid) {
        std::vector<QString> keys;
        keys.reserve(FBuckets.size());
        for (const KeyBucket& bucket : FBuckets)
            keys.push_back(bucket.Key());
        const std::vector<qsizetype> order = SortedKeyOrder(keys);
        FSorted.clear();
        FSorted.reserve(order.size());
        for (qsizetype index : order) {
            KeyBucket* bucket = const_cast<KeyBucket*>(&FBuckets[index]);
            bucket->SortPos = qint32(FSorted.size());
            FSorted.push_back(bucket);
        }
        FSortedValid = true;
    }
    return FSorted;
}

void TPoEntryList::BuildLookupIndexes() const {
    if (FLookupValid)
        return;
    SoundList.clear();
    CiList.clear();
    for (KeyBucket* bucket : SortedKeys()) {
        const QString key = bucket->Key();
        const QString code = Soundex(key, FSimMeasure);
        if (!SoundList.contains(code))
            SoundList.insert(code, bucket);
        const QString folded = key.toCaseFolded();
        if (!CiList.contains(folded))
            CiList.insert(folded, bucket);
    }
    FLookupValid = true;
}

TPoEntry* TPoEntryList::FindNoCaseEntry(const QString& MsgId) const {
    BuildLookupIndexes();
    const KeyBucket* bucket = CiList.value(SearchKey(MsgId).toCaseFolded(), nullptr);
    if (!bucket)
        return nullptr;
    for (TPoEntry* po : bucket->Entries)
        if (po->MsgId.compare(MsgId, Qt::CaseInsensitive) == 0)
            return po;
    return nullptr;
}

TPoEntry* TPoEntryList::FindSoundEntry(const QString& MsgId) const {
    if (!FSoundActive)
        return nullptr;
    BuildLookupIndexes();
    const KeyBucket* bucket = SoundList.value(Soundex(MsgId, FSimMeasure), nullptr);
    if (!bucket)
        return nullptr;
    for (TPoEntry* po : bucket->Entries)
        if (po->HasTranslation())
            return po;
    return nullptr;
}

TPoEntry* TPoEntryList::FindFirst() const {
    const auto& sorted = SortedKeys();
    if (sorted.empty())
        return nullptr;
    if (sorted.front()->Entries.isEmpty())
        ThrowEmptySubList();
    return sorted.front()->Entries.front();
}

TPoEntry* TPoEntryList::FindNext(const TPoEntry* po) const {
    if (!po)
        return nullptr;
    const KeyBucket* bucket = Bucket(po->MsgId);
    if (!bucket)
        return nullptr;
    const auto at = std::find(bucket->Entries.begin(), bucket->Entries.end(), po);
    if (at == bucket->Entries.end())
        throw Exception(Translate("Error: Specified TPoEntry was not found in list."));
    if (at + 1 != bucket->Entries.end())
        return *(at + 1);
    const auto& sorted = SortedKeys();
    const qsizetype next = bucket->SortPos + 1;
    if (next >= qsizetype(sorted.size()))
        return nullptr;
    if (sorted[next]->Entries.isEmpty())
        ThrowEmptySubList();
    return sorted[next]->Entries.front();
}

TPoEntry* TPoEntryList::GetItem(qsizetype Index) const {
    const auto& sorted = SortedKeys();
    if (Index < 0 || Index >= qsizetype(sorted.size()))
        return nullptr;
    if (sorted[Index]->Entries.isEmpty())
        ThrowEmptySubList();
    return sorted[Index]->Entries.front();
}

bool TPoEntryList::KeyOrderLess(const TPoEntry* a, const TPoEntry* b) {
    auto keyOf = [](const QString& id) {
        const qsizetype lf = id.indexOf(u'\n');
        return lf < 0 ? QStringView(id) : QStringView(id).first(lf);
    };
    return CompareKeys(keyOf(a->MsgId), keyOf(b->MsgId)) < 0;
}

qsizetype TPoEntryList::TotalEntries() const {
    return qsizetype(FEntries.size()) - (FHasHeaderEntry ? 1 : 0);
}

void TPoEntryList::SetSimMeasure(int value) {
    if (value != FSimMeasure) {
        FSimMeasure = value;
        FLookupValid = false;
    }
}

void TPoEntryList::SetHeader(TPoHeaderIds Index, const QString& Val) {
    if (FHeader.GetValue(Index) != Val) {
        FHeader.SetValue(Index, Val);
        HdChanged = true;
    }
}

void TPoEntryList::UpdateHeader(TPoEntry& pe) {
    pe.MsgStr = FHeader.ToText();
    HdChanged = false;
}

qint32 TPoEntryList::LoadFromFile(const QString& filename) {
    Clear();
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            Format(Translate("Cannot open file \"%s\": %s"), filename, file.errorString()));
    TPoLineReader reader(file);
    FCharset = reader.CharsetName();
    TPoParser parser;
    qint32 result = 0;
    qint32 n = 0;
    for (;;) {
        TPoEntry* po = nullptr;
        try {
            po = parser.ReadNextEntry(reader);
        } catch (const Exception&) {
            result = parser.CurrentLineNumber();
            break;
        }
        if (!po)
            break;
        po->IdEntry = n++;
        Store(ExactCopy(*po));
    }
    FLineBreak = reader.LineBreak();
    FLoaded = result == 0;
    FSoundActive = FLoaded;
    return result;
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder) {
    TPoEntry* header = FindEntry(QString());
    QString charset;
    if (header) {
        if (HdChanged)
            UpdateHeader(*header);
        TPoHeader fields;
        fields.FromText(header->MsgStr);
        charset = CharsetOfContentType(fields.GetValue(hiContentType));
    }

    auto isBody = [](const TPoEntry& po) { return !po.MsgId.isEmpty() && !po.MsgId.startsWith(u"##"); };
    auto byId = [](const TPoEntry* a, const TPoEntry* b) { return a->IdEntry < b->IdEntry; };
    std::vector<const TPoEntry*> walk; // filled only when the key order is needed
    auto walkOrder = [&]() -> const std::vector<const TPoEntry*>& {
        if (walk.empty())
            for (const TPoEntry* po = FindFirst(); po; po = FindNext(po))
                walk.push_back(po);
        return walk;
    };

    std::vector<const TPoEntry*> body;
    bool hasTail = false;
    body.reserve(FEntries.size());
    if (OrgOrder) {
        for (const TPoEntry& po : FEntries) {
            if (isBody(po))
                body.push_back(&po);
            hasTail = hasTail || po.MsgId.startsWith(u"##");
        }
        std::stable_sort(body.begin(), body.end(), byId);
        // Entries of equal number keep their walk order among themselves.
        const bool unique = std::adjacent_find(body.begin(), body.end(), [](auto a, auto b) {
                                return a->IdEntry == b->IdEntry;
                            }) == body.end();
        if (!unique) {
            body.clear();
            for (const TPoEntry* po : walkOrder())
                if (isBody(*po))
                    body.push_back(po);
            std::stable_sort(body.begin(), body.end(), byId);
        }
    } else {
        for (const TPoEntry* po : walkOrder()) {
            if (isBody(*po))
                body.push_back(po);
            hasTail = hasTail || po->MsgId.startsWith(u"##");
        }
    }

    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(
            Format(Translate("Cannot create file \"%s\": %s"), filename, file.errorString()));
    TPoStream stream(file, charset, FLineBreak);
    if (header)
        header->WriteToStream(stream, true);
    for (const TPoEntry* po : body)
        po->WriteToStream(stream, true);
    if (hasTail)
        for (const TPoEntry* po : walkOrder())
            if (po->MsgId.startsWith(u"##"))
                po->WriteToStream(stream, true);
    stream.Flush();
    if (!file.commit())
        throw EInOutError(
            Format(Translate("Cannot write file \"%s\": %s"), filename, file.errorString()));
}
