#pragma once
#include <QString>
#include <stdexcept>

// A failure reported by the database server or by libpq. what() and message() carry the
// server's own primary message text, which the error dialog hands to the server's
// message routine.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sqlState = {}, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState), m_detail(detail) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_sqlState;
    QString m_detail;
};

// An expected refusal or rule violation raised by the module's own code (Delphi's
// "raise Exception.Create(...)"). The text goes to the operator as it stands.
class ModuleError : public std::runtime_error {
public:
    explicit ModuleError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
