#pragma once

#include <QByteArray>
#include <QList>

// The index the local engines search: Debian's package catalogue as `apt-cache dumpavail` prints it.
struct Package {
    QByteArray name;
    QByteArray homepage;
    QByteArray maintainer;        // "Name <address>"
    QByteArray shortDescription;
    QByteArray section;
    QByteArray tags;
    QByteArray searchText;        // name, description, section and tags, lower-cased
};

// Parses catalogue records (blank-line separated "Field: value" stanzas, continuation lines start with a blank).
QList<Package> ParseCatalogue(const QByteArray &text);

// The machine's catalogue, or the small bundled sample when it cannot be read. `source` says which.
QList<Package> LoadCatalogue(QByteArray *source);

// The bundled sample, in the same format.
QByteArray SampleCatalogue();
