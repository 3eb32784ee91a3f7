// Floor ergonomics: the terminal's scale factor and the one step that applies it to a screen.
#include "forms/Ergonomia.h"
#include "db/ModuleSettings.h"
#include "db/TextRoutines.h"
#include "forms/Guard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QToolButton>
#include <QtMath>

#include <cmath>

namespace Ergonomia {

double fatorDeTexto(const QString& texto)
{
    // "1,5", "1.5" and "150%" all give 1.5; text that does not parse, or gives infinity, zero or
    // less, gives 1.0, and the rest is clamped to FatorMinimo..FatorMaximo.
    QString t = texto.trimmed();
    bool porcento = false;
    if (t.endsWith(u'%')) {
        porcento = true;
        t.chop(1);
    }
    t.replace(u',', u'.');
    bool ok = false;
    double v = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return 1.0;
    if (porcento)
        v /= 100.0;
    return qBound(FatorMinimo, v, FatorMaximo);
}

int escala(int tamanho, double fator)
{
    // Zero, negative and QWIDGETSIZE_MAX (no limit) pass through, so unset limits stay unset;
    // otherwise 20 at 1.5 gives 30, kept below QWIDGETSIZE_MAX.
    if (tamanho <= 0 || tamanho >= QWIDGETSIZE_MAX)
        return tamanho;
    return qMin(QWIDGETSIZE_MAX - 1, qRound(tamanho * fator));
}

int pontosLegiveisA(double metros)
{
    // Also catches NaN, since every comparison with it is false.
    if (!(metros > 0))
        return 0;
    constexpr double MinutosDeArco = 20.0;
    constexpr double DigitoPorFonte = 0.72;
    // At 1 m: tan(20 arc minutes) ≈ 0.005818 gives a 5.82 mm digit, a font of 8.08 mm, 22.9
    // points, rounded up to 23.
    const double alturaDigitoMm = metros * 1000.0 * std::tan(qDegreesToRadians(MinutosDeArco / 60.0));
    const double fonteMm = alturaDigitoMm / DigitoPorFonte;
    return int(std::ceil(fonteMm / 25.4 * 72.0));
}

QString arquivoTerminal()
{
    // The environment variable, when set, overrides the located file.
    const QString env = qEnvironmentVariable("PESAGEM_TERMINAL_INI");
    if (!env.isEmpty())
        return env;
    // locate() returns an empty string when nothing is found, which fatorDoArquivo() turns into
    // 1.0.
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("pesagem/terminal.ini"));
}

namespace {
// An ini value with a comma ("1,5") comes back as a list.
QString textoIni(const QVariant& v)
{
    // QSettings reads an unquoted comma as a list separator, so the pieces are joined back.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}
}

double fatorDoArquivo(const QString& arquivo, const QString& terminal)
{
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return 1.0;
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Terminais"));
    // A terminal's own key wins over Tela/Escala, matched trimmed and case-blind: key " balanca1 "
    // matches terminal "BALANCA1". An empty terminal name matches nothing.
    const QString nome = terminal.trimmed().toUpper();
    for (const QString& chave : ini.childKeys())
        if (!nome.isEmpty() && chave.trimmed().toUpper() == nome)
            return fatorDeTexto(textoIni(ini.value(chave)));
    ini.endGroup();
    // A missing key reads as empty text, which gives 1.0.
    return fatorDeTexto(textoIni(ini.value(QStringLiteral("Tela/Escala"))));
}

double fatorDoTerminal() { return fatorDoArquivo(arquivoTerminal(), NomeTerminal()); }

// Scales a design size by the factor create() stored for this terminal.
int px(int tamanho) { return escala(tamanho, ModuleSettings::instance().fatorEscalaTela); }

namespace {
// Check boxes, radio indicators, scroll bars and icons the style sizes, at the factor.
class EstiloErgonomico : public QProxyStyle {
public:
    EstiloErgonomico(QStyle* base, double fator) : QProxyStyle(base), m_fator(fator) {}

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        // Only indicator, scroll bar and icon metrics are scaled; the rest keep the base style's
        // value.
        const int v = QProxyStyle::pixelMetric(m, o, w);
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_ScrollBarExtent:
        case PM_ScrollBarSliderMin:
        case PM_ButtonIconSize:
        case PM_SmallIconSize:
        case PM_ToolBarIconSize:
        case PM_ListViewIconSize:
            return escala(v, m_fator);
        default:
            return v;
        }
    }

private:
    double m_fator;
};

QFont fonteEscalada(QFont f, double fator)
{
    // Point size first; a font given in pixels is scaled in pixels, one with neither is returned
    // unchanged.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * fator);
    else if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * fator));
    return f;
}

void coletaGerenciados(QLayout* l, QSet<QWidget*>& gerenciados)
{
    // Nested layouts are walked too, so a widget in any sub-layout counts as placed by a layout.
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (QWidget* w = item->widget())
            gerenciados.insert(w);
        else if (QLayout* filho = item->layout())
            coletaGerenciados(filho, gerenciados);
    }
}

// Panels whose children the screen places by position; composite widgets place their own.
bool posicionadoPelaTela(QWidget* w, const QSet<QWidget*>& gerenciados)
{
    QWidget* pai = w->parentWidget();
    // Windows, layout-managed widgets and Qt's internal "qt_" children keep their geometry.
    if (!pai || w->isWindow() || gerenciados.contains(w) || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    // A scroll area places the widgets directly under it itself.
    if (qobject_cast<QAbstractScrollArea*>(pai))
        return false;
    // Exact class match for QWidget, QFrame and QLabel: subclasses of them are treated as
    // composites that place their own children.
    return qobject_cast<QDialog*>(pai) || qobject_cast<QGroupBox*>(pai) || pai->metaObject() == &QWidget::staticMetaObject
        || pai->metaObject() == &QFrame::staticMetaObject || pai->metaObject() == &QLabel::staticMetaObject;
}

bool campoOuBotao(QWidget* w)
{
    // Only these widgets get their size hint used as a scaled minimum height.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
        || qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w);
}

// The screen's own widgets, parents first; dialogs it owns and popups are windows of their own.
void daTela(QWidget* pai, QList<QWidget*>& widgets)
{
    // A child window is skipped along with all its descendants.
    for (QObject* o : pai->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        widgets << w;
        daTela(w, widgets);
    }
}

// Per-widget snapshot taken before any change: font, limits, hint, icon size, geometry and header
// section size.
struct Antes {
    QFont fonte;
    bool fontePropria = false;
    QSize minimo, maximo, dica, icone;
    QRect geometria;
    bool posicionado = false;
    int secao = 0;
};
}

void aplica(QWidget* tela, double fator)
{
    // Only enlarges: a factor of 1 or less, or NaN, changes nothing.
    if (!tela || !(fator > 1.0))
        return;
    QList<QWidget*> widgets{tela};
    daTela(tela, widgets);
    QSet<QWidget*> gerenciados;
    for (QWidget* w : widgets)
        if (QLayout* l = w->layout())
            coletaGerenciados(l, gerenciados);

    // Everything is read before anything changes: a parent's new font reaches its children.
    QHash<QWidget*, Antes> antes;
    for (QWidget* w : widgets) {
        Antes& a = antes[w];
        a.fonte = w->font();
        // Only the screen and widgets with a font of their own are rescaled; the rest inherit the
        // enlarged font from their parent, which keeps it from being scaled twice.
        a.fontePropria = w == tela || w->testAttribute(Qt::WA_SetFont);
        a.minimo = w->minimumSize();
        a.maximo = w->maximumSize();
        if (campoOuBotao(w))
            a.dica = w->sizeHint();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            a.icone = b->iconSize();
        a.posicionado = posicionadoPelaTela(w, gerenciados);
        a.geometria = w->geometry();
        if (auto* h = qobject_cast<QHeaderView*>(w))
            a.secao = h->defaultSectionSize();
    }

    const QString nomeBase = tela->style()->name();
    // Fusion is the base when the screen's style has no name.
    QStyle* base = QStyleFactory::create(nomeBase.isEmpty() ? QStringLiteral("Fusion") : nomeBase);
    auto* estilo = new EstiloErgonomico(base, fator);
    estilo->setObjectName(QStringLiteral("EstiloErgonomico"));
    // Freed with the screen, never later: its code leaves with the module at LibExit. Widgets
    // hold their style by a guarded pointer, so those freed after it fall back to the
    // application's.
    estilo->setParent(tela);

    // Each widget is given the style explicitly rather than left to inherit it.
    for (QWidget* w : widgets)
        w->setStyle(estilo);
    for (QWidget* w : widgets) {
        const Antes& a = antes[w];
        if (a.fontePropria)
            w->setFont(fonteEscalada(a.fonte, fator));
        w->setMinimumSize(escala(a.minimo.width(), fator), escala(a.minimo.height(), fator));
        w->setMaximumSize(escala(a.maximo.width(), fator), escala(a.maximo.height(), fator));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setIconSize(a.icone * fator);
        if (a.dica.isValid())
            w->setMinimumHeight(qMin(w->maximumHeight(), qMax(w->minimumHeight(), qRound(a.dica.height() * fator))));
        // Layout-managed widgets are left to their layout; only widgets the screen places by
        // position get scaled coordinates.
        if (a.posicionado)
            w->setGeometry(QRect(escala(a.geometria.x(), fator), escala(a.geometria.y(), fator),
                                 escala(a.geometria.width(), fator), escala(a.geometria.height(), fator)));
        if (auto* h = qobject_cast<QHeaderView*>(w))
            h->setDefaultSectionSize(escala(a.secao, fator));
    }
    // Only a screen with an explicit size is resized here: 800x600 at 1.5 becomes 1200x900, cut to
    // the screen's available area.
    if (tela->testAttribute(Qt::WA_Resized)) {
        QSize tamanho = antes[tela].geometria.size() * fator;
        if (QScreen* s = tela->screen())
            tamanho = tamanho.boundedTo(s->availableGeometry().size());
        tela->resize(tamanho);
    }
}

namespace {
class AoMontar : public QObject {
public:
    // Parented to the screen, so the filter is freed with it.
    AoMontar(QWidget* tela, double fator, std::function<void(double)> depois)
        : QObject(tela), m_fator(fator), m_depois(std::move(depois))
    {
        tela->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The first show, before the screen's own show handler: a constructor that processes
        // events polishes its screen before its controls exist, so polishing is too early.
        if (e->type() != QEvent::Show || o != parent())
            return false;
        auto* tela = static_cast<QWidget*>(o);
        // Removed at once so the scaling runs on the first show only.
        tela->removeEventFilter(this);
        Guard::run([&] {
            // Read before aplica() and the callback, either of which may resize the screen and set
            // the attribute.
            const bool tamanhoDaTela = tela->testAttribute(Qt::WA_Resized);
            aplica(tela, m_fator);
            if (m_depois)
                m_depois(m_fator);
            // A screen sized by its contents is sized again for the larger ones.
            if (!tamanhoDaTela) {
                tela->adjustSize();
                // adjustSize() marks the screen as resized; the flag is cleared so it still counts
                // as sized by its contents.
                tela->setAttribute(Qt::WA_Resized, false);
            }
        });
        // Returns false so the show event still reaches the screen.
        return false;
    }

private:
    double m_fator;
    std::function<void(double)> m_depois;
};
}

void aoMontar(QWidget* tela, std::function<void(double)> depois)
{
    const double fator = ModuleSettings::instance().fatorEscalaTela;
    // At factor 1 or less no filter is installed at all.
    if (!tela || !(fator > 1.0))
        return;
    // Owned by the screen through its parent, so no one frees it explicitly.
    new AoMontar(tela, fator, std::move(depois));
}
}
