#pragma once
#include "db/Database.h"

#include <QString>

typedef struct pg_conn PGconn;

// Release logins prove who is at the terminal by opening a second session with the typed
// credentials on the main connection's server and database. The password goes to libpq only;
// it is neither kept nor logged, and the session is closed again at once.
// Only a session for which the server checked the password counts.
// A server that does not finish the start-up within the main connection's connect_timeout
// (PrazoLoginLiberacaoMs without one) throws DbError "servidor não respondeu"; a user or
// password holding a NUL throws ModuleError.
bool CredenciaisConectam(PGconn* principal, const QString& usuario, const QString& senha);
inline constexpr int PrazoLoginLiberacaoMs = 5000;

// The login session's options: the main session's server, database and settings, without its
// credentials, stored-password sources or client certificate; the typed user and password.
ConnectionOptions OpcoesSessaoLiberacao(PGconn* principal, const QString& usuario, const QString& senha);

// The role's id in the server's role catalogue (read on the main connection); 0 when unknown.
qint32 CodigoUsuarioBanco(const QString& usuario);
