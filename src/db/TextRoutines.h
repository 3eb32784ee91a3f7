#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// Text and variant helpers shared by the screens.
QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText);
QString TrocaCaractere(const QString& text, QChar a, QChar b);
QString SomenteDigitos(const QString& text);
QString HexParaTexto(const QByteArray& hex);
QVariant Nvl(const QVariant& value, const QVariant& otherwise);

// Terminal and folders
QString NomeTerminal();
QString NomeTerminalDe(const QString& clientName, const QString& computerName); // the rule, testable
QString DiretorioTemporario();
QString PastaTrabalho();
