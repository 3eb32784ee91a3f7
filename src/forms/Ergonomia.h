#pragma once
#include <QString>

class QWidget;

// Floor terminals are touch screens worked with gloves and read from a step or two away: a
// factor set per terminal enlarges the module's fonts and controls when a screen is built.
// Nothing else changes: the same widgets in the same order, the same texts and tab order.
// Factor 1 (no setting) leaves every screen exactly as it is built.
namespace Ergonomia {
// Smaller than today would clip the fixed panels; past twice the screens no longer fit the
// floor's monitors (high-density screens are Qt's own device scaling, not this).
inline constexpr double FatorMinimo = 1.0;
inline constexpr double FatorMaximo = 2.0;

// "1.5", "1,5" or "150%"; empty or unreadable is 1, anything else is clamped to the range.
double fatorDeTexto(const QString& texto);
// A size in pixels at the factor; 0 and the unbounded size (QWIDGETSIZE_MAX) stay as they are.
int escala(int tamanho, double fator);
// The point size whose digits read from `metros` away: 20 minutes of arc, the character height
// that display-ergonomics guides ask for, with a digit 0.72 of the font's size.
int pontosLegiveisA(double metros);

// The terminal's settings file: the PESAGEM_TERMINAL_INI variable, else pesagem/terminal.ini
// in the configuration folders (the user's, then the machine's /etc/xdg); empty when none.
QString arquivoTerminal();
// [Terminais] <terminal name> (the sessions of one terminal server), else [Tela] Escala.
double fatorDoArquivo(const QString& arquivo, const QString& terminal);
// What the module reads at start: this terminal's factor from its settings file.
double fatorDoTerminal();

// Scales a screen that has just been built: fonts, fixed and minimum sizes,
// positions inside panels without a layout, buttons' icons, input fields' and buttons' heights,
// grid rows, and check-box, radio and scroll-bar metrics through a style of its own.
void aplica(QWidget* tela, double fator);
// The module's factor (ModuleSettings), for sizes a screen sets again after it is built.
int px(int tamanho);
}

#include <functional>

namespace Ergonomia {
// Scales `tela` with the module's factor when it is first shown (its constructor has run by
// then) and before its own show handler runs, then hands the factor to `depois` for a screen's
// own sizes. With factor 1 nothing is installed at all.
void aoMontar(QWidget* tela, std::function<void(double)> depois = {});
}
