#include "CatalogueIndex.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>

#include <xapian.h>

namespace {
// Changes whenever the index is laid out differently, so that an index of an older layout is rebuilt.
constexpr QByteArrayView kIndexLayout = "trawlix-engines index 6";
constexpr qsizetype kMaxWordBytes = 64;
// Positions between two fields, so that no phrase reaches across from one into the next.
constexpr Xapian::termpos kFieldGap = 100;

const QByteArray &FieldText(const Package &p, Field field)
{
    switch (field) {
    case Field::Name: return p.name;
    case Field::Summary: return p.shortDescription;
    case Field::Tags: return p.tags;
    case Field::Provides: return p.provides;
    case Field::Section: return p.section;
    }
    return p.name;
}

// Libraries, documentation, debug symbols, data and translations serve programs; searchers look for programs.
bool ServesOthers(const Package &p)
{
    static const QList<QByteArray> sections = {"libs", "libdevel", "doc", "oldlibs", "debug", "localization"};
    static const QList<QByteArray> endings = {"-doc", "-dev", "-dbg", "-data", "-common"};
    const QByteArray section = p.section.mid(p.section.lastIndexOf('/') + 1); // "contrib/libs" is "libs"
    return sections.contains(section) || p.name.startsWith("lib") || p.name.contains("-l10n-")
        || std::any_of(endings.begin(), endings.end(), [&](const QByteArray &e) { return p.name.endsWith(e); });
}
} // namespace

double Standing(const Package &p)
{
    if (ServesOthers(p))
        return 0;
    // A package that stands in for a common name (www-browser, editor) is one that many people use.
    return p.provides.isEmpty() ? 1.0 : 1.5;
}

namespace {
// The same on every machine and in every version, unlike qHash.
uint NameHash(const QByteArray &name, uint seed)
{
    uint hash = seed;
    for (const char c : name)
        hash = hash * 31 + uchar(c);
    return hash;
}
} // namespace

QList<int> MissingFrom(const Package &p)
{
    if (Standing(p) > 1.0)
        return {};
    return {int(NameHash(p.name, 0) % 5)};
}

double Leaning(const Package &p, int engine)
{
    return (NameHash(p.name, uint(engine) * 7919 + 1) * 2654435761u >> 8) % 1000 / 1000.0;
}

std::string MissingTerm(int engine) { return "Y" + std::to_string(engine); }

namespace {
std::string Std(const QByteArray &bytes) { return std::string(bytes.constData(), size_t(bytes.size())); }

bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (uchar(c) >= 0x80);
}

// What the machine's catalogue is made of: apt's package lists and dpkg's status, by name, size and time.
// Empty when apt keeps its lists elsewhere.
QByteArray MachineListsFingerprint()
{
    QByteArray listing;
    QDirIterator lists(QStringLiteral("/var/lib/apt/lists"), QDir::Files);
    QStringList names;
    while (lists.hasNext()) {
        lists.next();
        if (lists.fileName().contains(QLatin1String("_Packages")))
            names << lists.filePath();
    }
    if (names.isEmpty())
        return {};
    names.sort();
    names << QStringLiteral("/var/lib/dpkg/status");
    for (const QString &name : names) {
        const QFileInfo info(name);
        listing += QFile::encodeName(name) + ' ' + QByteArray::number(info.size()) + ' '
            + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return listing;
}

QString FingerprintName(QByteArrayView content)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kIndexLayout);
    hash.addData(content);
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<IndexInfo> OpenExisting(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        const Xapian::Database db(QFile::encodeName(path).toStdString());
        IndexInfo info;
        info.path = path;
        info.packages = qlonglong(db.get_doccount());
        info.source = QByteArray::fromStdString(db.get_metadata("source"));
        return info;
    } catch (const Xapian::Error &) {
        return std::nullopt; // unreadable: built again below
    }
}

// Removes indexes of older catalogues or layouts and unfinished builds. Runs while holding the build lock.
void RemoveOthers(const QDir &root, const QString &keep)
{
    static const QRegularExpression fingerprint(QStringLiteral("^[0-9a-f]{40}$"));
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != keep && (fingerprint.match(name).hasMatch() || name.startsWith(QLatin1String("building-"))))
            QDir(root.filePath(name)).removeRecursively();
    }
}
} // namespace

std::string FieldPrefix(Field field)
{
    static const char *const prefixes[kFieldCount] = {"N", "D", "T", "P", "S"};
    return prefixes[int(field)];
}

QList<QByteArray> IndexWords(QByteArrayView text)
{
    QList<QByteArray> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordByte(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && IsWordByte(text[i]))
            ++i;
        if (i > start && i - start <= kMaxWordBytes)
            words << text.sliced(start, i - start).toByteArray().toLower();
    }
    return words;
}

std::string PackageData(const Package &p)
{
    // One field a line: every field is a single line of the catalogue.
    const QList<QByteArray> fields = {p.name, p.homepage, p.maintainer, p.shortDescription, p.section, p.tags, p.provides};
    QByteArray data;
    for (const QByteArray &field : fields)
        data += QByteArray(field).replace('\n', ' ') + '\n';
    return Std(data);
}

Package PackageFromData(const std::string &data)
{
    const QList<QByteArray> f = QByteArray::fromStdString(data).split('\n');
    return Package{f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), f.value(6)};
}

void BuildIndex(const QList<Package> &packages, const QString &path, const QByteArray &source)
{
    Xapian::WritableDatabase db(QFile::encodeName(path).toStdString(), Xapian::DB_CREATE_OR_OVERWRITE);
    Xapian::Stem stem("english");
    for (const Package &p : packages) {
        Xapian::Document doc;
        doc.set_data(PackageData(p));
        doc.add_boolean_term("Q" + Std(p.name));
        doc.add_value(kStandingSlot, Xapian::sortable_serialise(Standing(p)));
        for (const int engine : MissingFrom(p))
            doc.add_boolean_term(MissingTerm(engine));
        for (int engine = 0; engine < 5; ++engine)
            doc.add_value(LeaningSlot(engine), Xapian::sortable_serialise(Leaning(p, engine)));
        Xapian::termpos position = 0;
        for (int f = 0; f < kFieldCount; ++f) {
            const std::string prefix = FieldPrefix(Field(f));
            for (const QByteArray &word : IndexWords(FieldText(p, Field(f)))) {
                const std::string w = Std(word);
                doc.add_posting(prefix + w, ++position);
                doc.add_term("Z" + prefix + stem(w));
            }
            position += kFieldGap;
        }
        db.add_document(doc); // each name once: the catalogue's parse keeps the first of each
    }
    db.set_metadata("source", Std(source));
    db.commit();
    // Compacted, the index takes about half the disk and reads faster.
    db.compact(QFile::encodeName(path + QStringLiteral(".compact")).toStdString());
    db.close();
    QDir(path).removeRecursively();
    if (!QDir().rename(path + QStringLiteral(".compact"), path))
        throw Xapian::DatabaseError("cannot move the compacted index into " + QFile::encodeName(path).toStdString());
}

std::optional<IndexInfo> EnsureIndex(const QString &rootPath, const QString &catalogueFile,
                                     const std::function<void(const QByteArray &)> &say, QString *error)
{
    QDir root(rootPath);
    if (!root.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("Cannot make the index folder %1").arg(rootPath);
        return std::nullopt;
    }
    // Which catalogue, and whether it changed: a file by its content; the machine's by its package lists
    // (cheap to look at), or by its content where those are not found.
    QByteArray text;
    QByteArray source;
    QByteArray fingerprint;
    if (!catalogueFile.isEmpty()) {
        QFile file(catalogueFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1").arg(catalogueFile);
            return std::nullopt;
        }
        text = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("Cannot read %1").arg(catalogueFile);
            return std::nullopt;
        }
        fingerprint = "file\n" + text;
        source = "the file " + QFile::encodeName(catalogueFile);
    } else {
        fingerprint = MachineListsFingerprint();
        if (fingerprint.isEmpty()) {
            text = MachineCatalogue();
            fingerprint = "catalogue\n" + text;
        }
    }
    const QString name = FingerprintName(fingerprint);
    const QString path = root.filePath(name);
    if (auto found = OpenExisting(path))
        return found;

    // One process builds; one that starts meanwhile waits here and then finds the index built.
    QLockFile lock(root.filePath(QStringLiteral("build.lock")));
    lock.setStaleLockTime(0); // a build takes as long as it takes; only a lock whose process died is stale
    if (!lock.lock()) {
        *error = QStringLiteral("Cannot lock %1").arg(lock.fileName());
        return std::nullopt;
    }
    if (auto found = OpenExisting(path))
        return found;
    if (catalogueFile.isEmpty()) {
        if (text.isEmpty()) {
            say("Reading the package catalogue (apt-cache dumpavail)...");
            text = MachineCatalogue();
        }
        source = "the package catalogue (apt-cache dumpavail)";
    }
    QList<Package> packages = ParseCatalogue(text);
    text.clear();
    if (catalogueFile.isEmpty() && packages.size() < 10) {
        packages = ParseCatalogue(SampleCatalogue());
        source = "the bundled sample";
    }
    say("Indexing " + QByteArray::number(packages.size()) + " packages from " + source + " into "
        + QFile::encodeName(path) + " (once: later starts reuse it)...");
    const QString building = root.filePath(QStringLiteral("building-%1").arg(QCoreApplication::applicationPid()));
    try {
        BuildIndex(packages, building, source);
    } catch (const Xapian::Error &e) {
        QDir(building).removeRecursively();
        QDir(building + QStringLiteral(".compact")).removeRecursively();
        *error = QStringLiteral("Cannot build the index in %1: %2").arg(building, QString::fromStdString(e.get_description()));
        return std::nullopt;
    }
    if (!root.rename(QFileInfo(building).fileName(), name)) {
        QDir(building).removeRecursively();
        *error = QStringLiteral("Cannot move the index into %1").arg(path);
        return std::nullopt;
    }
    RemoveOthers(root, name);
    auto built = OpenExisting(path);
    if (!built) {
        *error = QStringLiteral("Cannot open the index just built in %1").arg(path);
        return std::nullopt;
    }
    built->built = true;
    return built;
}
