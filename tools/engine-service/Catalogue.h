#pragma once

#include <QByteArray>
#include <QList>

// One package of Debian's catalogue, as `apt-cache dumpavail` prints it.
struct Package {
    QByteArray name;
    QByteArray homepage;
    QByteArray maintainer;       // "Name <address>"
    QByteArray shortDescription;
    QByteArray longDescription;  // the lines after the summary, when the catalogue has them; at most 4 KiB
    QByteArray section;
    QByteArray tags;             // "role::program, web::browser"
    QByteArray provides;         // "www-browser, gnome-www-browser"
    QList<QByteArray> depends;   // the packages it depends on or recommends, by name, each once
    int reverseDepends = 0;      // how many packages of the catalogue depend on it (see CountReverseDepends)
    bool extendsAnother = false; // a plug-in or add-on of another package of the catalogue (see FindExtensions)
};

// Parses catalogue records (blank-line separated "Field: value" stanzas, continuation lines start with a
// blank). A package listed more than once (per version or architecture) is kept once, first as listed.
QList<Package> ParseCatalogue(const QByteArray &text);

// Fills in each package's reverseDepends from the others' depends.
void CountReverseDepends(QList<Package> &packages);

// Marks each package that is named after another one and needs it (or what it provides) to work: a plug-in
// or add-on of that program ("zathura-pdf-poppler" needs "zathura" through "zathura-abi-5", which it provides).
void FindExtensions(QList<Package> &packages);

// The machine's catalogue text from `apt-cache dumpavail`; empty when it cannot be had.
QByteArray MachineCatalogue();

// The small bundled sample, in the same format, for machines without a catalogue.
QByteArray SampleCatalogue();
