#pragma once
#include <QString>

struct HostOptions;
typedef struct pg_conn PGconn;

// What the host does to its own session before the hand-over: it works for the chosen
// company (as the plant's ERP does after its login) and leaves the session parameter rows
// the module reads at DBSync.
bool prepareHostSession(PGconn* conn, const HostOptions& o, QString& error);
