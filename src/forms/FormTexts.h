#pragma once
#include <QCoreApplication>

// The framework's own texts (captions, hints, questions) share one translation context, so a
// caption used by several base forms is translated once. Data texts never pass through here.
#define FT_NOOP(text) QT_TRANSLATE_NOOP("Framework", text)
inline QString ft(const char* portuguese) { return QCoreApplication::translate("Framework", portuguese); }
