#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QStyle>

class QAbstractButton;
class QAbstractItemView;
class QFrame;
class QHBoxLayout;
class QToolButton;

// What every screen of the module shares: the white tool-bar panel at the top with flat
// buttons, a body below it for the screen's own controls, the keys seen before the controls
// see them (key preview), the closing question hook and live retranslation.
//
// A derived screen adds its buttons with addToolButton(), puts its controls into body(),
// sets its texts in an override of retranslateUi() (calling the base's first, and calling it
// once at the end of its constructor; the language-change event reaches it only once the
// screen has been shown) and overrides FormCloseQuery() to keep itself open.
class FormBase5 : public QDialog {
    Q_OBJECT
public:
    explicit FormBase5(QWidget* parent = nullptr);
    ~FormBase5() override;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr; // the buttons, left to right
    QFrame* Bevel_Panel = nullptr;

    QWidget* body() const { return m_body; }

    // Ends a modal show with this result, through the closing question like any close.
    void setModalResult(int result);

    // Takes the focus off the focused control so that its pending edit is finished; returns it.
    QWidget* tiraFoco();

protected:
    QToolButton* addToolButton(const QString& objectName, QStyle::StandardPixmap glyph);
    void addToolDivider();
    // A menu shortcut that clicks a button: a hidden or disabled button silences it too.
    QAction* addButtonShortcut(const QString& objectName, const QKeySequence& key, QAbstractButton* target);

    // Key preview: runs for every key pressed in the screen before the focused control; true
    // swallows the key.
    virtual bool FormKeyPress(QKeyEvent* e);
    // Enter as Tab; a grid moves to its next column instead (the key is not swallowed).
    bool enterComoTab(QKeyEvent* e, bool memoKeepsEnter);

    // false keeps the screen open.
    virtual bool FormCloseQuery() { return true; }
    virtual void retranslateUi() {}
    // Runs once, the first time the screen is shown, after it is laid out.
    virtual void FormFirstShow() {}
    // Runs once, at the first show, after the terminal's screen scale (above 1) was applied.
    virtual void ErgonomiaAplicada(double fator) { (void)fator; }

    void setSizeable(bool on) { m_sizeable = on; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    bool m_sizeable = false;
    bool m_shownOnce = false;
    bool m_retraduzir = false; // the language changed before the first show
};

// The grid's current cell moves one column right, wrapping to the first column.
void ProximaColuna(QAbstractItemView* grid);
// Clicks the button only when the operator could click it.
bool ClicaSeDisponivel(QAbstractButton* b);
