#pragma once
#include <QByteArray>
#include <QString>

// "\x02", "\r", "\n", "\t", "\\" and "\e" in command-line strings, as terminals cannot type them.
QByteArray unescapeArg(const QString& text);
