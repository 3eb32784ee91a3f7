// Typing a date over the field's text, digit by digit.
#include "forms/CampoData.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
bool ehDigitoDoFormato(QChar c) { return c == u'd' || c == u'M' || c == u'y'; }
}

CampoData::CampoData(QWidget* parent) : QDateEdit(parent)
{
    // Only whole dates reach dateChanged(): the spin box must not read half-typed text.
    setKeyboardTracking(false);
}

QList<int> CampoData::posicoesDigito() const
{
    QList<int> p;
    const QString f = displayFormat();
    for (int i = 0; i < f.size(); ++i) {
        if (ehDigitoDoFormato(f[i]))
            p << i;
    }
    return p;
}

int CampoData::inicioDaParte(int posicao) const
{
    const QString f = displayFormat();
    int i = qBound(0, posicao, int(f.size()) - 1);
    while (i > 0 && f[i - 1] == f[i])
        --i;
    return i;
}

void CampoData::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool semModificador = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (semModificador && t.size() == 1 && t[0].isDigit()) {
        digita(t[0]);
        return;
    }
    if (semModificador && t.size() == 1 && (t[0] == u'/' || t[0] == u'.' || t[0] == u'-')) {
        if (digitando())
            pulaParte();
        return;
    }
    if (digitando()) {
        switch (e->key()) {
        case Qt::Key_Backspace:
            if (m_pos > 0)
                --m_pos;
            m_naParte = 0;
            mostra();
            return;
        case Qt::Key_Escape:
            abandona();
            return;
        default:
            // any other key ends the typing first (arrows then step the typed date)
            confirma();
        }
    }
    QDateEdit::keyPressEvent(e);
}

void CampoData::focusOutEvent(QFocusEvent* e)
{
    if (digitando())
        confirma();
    QDateEdit::focusOutEvent(e);
}

void CampoData::digita(QChar digito)
{
    const QList<int> posicoes = posicoesDigito();
    if (posicoes.isEmpty())
        return;
    QLineEdit* le = lineEdit();
    if (!digitando()) {
        m_texto = le->text();
        if (m_texto.size() != displayFormat().size())
            m_texto = dateTime().toString(displayFormat());
        const bool tudo = le->hasSelectedText() && le->selectedText().size() >= le->text().size();
        const int cursor = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        m_pos = 0;
        if (!tudo) {
            while (m_pos < posicoes.size() && posicoes[m_pos] < inicioDaParte(cursor))
                ++m_pos;
            if (m_pos >= posicoes.size())
                m_pos = 0;
        }
        m_naParte = 0;
    }
    const int alvo = posicoes[m_pos];
    if (alvo == inicioDaParte(alvo))
        m_naParte = 0;
    m_texto[alvo] = digito;
    ++m_naParte;
    ++m_pos;
    if (m_pos >= posicoes.size()) {
        confirma();
        return;
    }
    mostra();
}

void CampoData::pulaParte()
{
    const QList<int> posicoes = posicoesDigito();
    if (m_pos >= posicoes.size())
        return;
    const int inicio = inicioDaParte(posicoes[m_pos]);
    if (posicoes[m_pos] == inicio) // nothing typed into this part yet: already at its start
        return;
    // a lone digit is the part's value: "5/" means day 05
    int fim = posicoes[m_pos];
    while (fim < displayFormat().size() && displayFormat()[fim] == displayFormat()[inicio])
        ++fim;
    if (m_naParte == 1 && fim - inicio == 2) {
        const QChar d = m_texto[inicio];
        m_texto[inicio] = u'0';
        m_texto[inicio + 1] = d;
    }
    while (m_pos < posicoes.size() && posicoes[m_pos] < fim)
        ++m_pos;
    m_naParte = 0;
    if (m_pos >= posicoes.size())
        confirma();
    else
        mostra();
}

void CampoData::mostra()
{
    // Shown as typed, even when not yet a date; the spin box reads it only on confirma().
    QLineEdit* le = lineEdit();
    const QSignalBlocker b(le);
    le->setText(m_texto);
    const QList<int> posicoes = posicoesDigito();
    le->setCursorPosition(m_pos < posicoes.size() ? posicoes[m_pos] : m_texto.size());
}

void CampoData::confirma()
{
    m_pos = -1;
    m_naParte = 0;
    const QDate d = QDate::fromString(m_texto, displayFormat());
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        setDate(d);
    // setDate() rewrites the text only when the date changed; arrows then step the day
    lineEdit()->setText(textFromDateTime(dateTime()));
    lineEdit()->setCursorPosition(0);
}

void CampoData::abandona()
{
    m_pos = -1;
    m_naParte = 0;
    lineEdit()->setText(textFromDateTime(dateTime()));
}
