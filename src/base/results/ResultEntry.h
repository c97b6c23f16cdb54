#pragma once

#include <QByteArray>

// One result cut out of an answer page; every field is bytes exactly as it stood in the page.
struct ResultEntry {
    QByteArray Url;
    QByteArray Engine;
    QByteArray Title;
    QByteArray Score;
    QByteArray Description;
};
