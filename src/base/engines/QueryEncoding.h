#pragma once

#include <QString>

// The trimmed query as it goes into a request's query string: every space becomes "+", and each character that
// would change the query string's meaning ("&", "+", "=", "%", "#", ";") is percent-encoded, so the engine gets
// what was typed. Every other character is kept; the request's URL encoding takes care of the rest.
QString EncodeQuery(const QString &typed);
