#pragma once
#include <QDateEdit>

// A date field the operator types as "dd/mm/yyyy": digits overwrite the date from the cursor
// (from the day when the whole text is selected, as after Ctrl+A or Tab), a separator jumps to
// the next part (a lone digit before it becomes "0d"), and the date changes once the last
// digit is typed or the field is left (Enter acts as Tab on the module's screens). Arrow keys
// and the calendar change it at once. Whatever was typed, dateChanged() only ever carries a
// whole date; a typed date that does not exist puts the previous one back.
class CampoData : public QDateEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget* parent = nullptr);

    bool digitando() const { return m_pos >= 0; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QList<int> posicoesDigito() const; // text positions of the format's digits
    int inicioDaParte(int posicao) const; // first digit position of the part holding posicao
    void digita(QChar digito);
    void pulaParte();
    void mostra();
    void confirma();  // the typed text becomes the date (or the previous one comes back)
    void abandona();  // back to the date as it was

    QString m_texto;  // the text being typed over
    int m_pos = -1;   // index into posicoesDigito() of the next digit; -1 when not typing
    int m_naParte = 0; // digits typed into the current part
};
