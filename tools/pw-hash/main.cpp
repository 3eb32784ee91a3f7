// pw-hash: reads a password on standard input (one line) and prints its SCRAM-SHA-256 verifier,
// computed here by libpq, so that only the verifier reaches the server and no password ever
// appears on a command line. The server is reached through libpq's environment only to
// satisfy libpq's call; nothing is sent to it.
//   pw-hash ROLE < password-file
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pw-hash ROLE < password\n");
        return 2;
    }
    std::string senha;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        senha.push_back(char(c));
    if (senha.empty() || senha.find('\0') != std::string::npos) {
        std::fprintf(stderr, "pw-hash: empty password or one with a NUL\n");
        return 1;
    }
    PGconn* conn = PQconnectdb("");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "pw-hash: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    char* hash = PQencryptPasswordConn(conn, senha.c_str(), argv[1], "scram-sha-256");
    std::fill(senha.begin(), senha.end(), '\0');
    if (!hash) {
        std::fprintf(stderr, "pw-hash: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    std::printf("%s\n", hash);
    PQfreemem(hash);
    PQfinish(conn);
    return 0;
}
