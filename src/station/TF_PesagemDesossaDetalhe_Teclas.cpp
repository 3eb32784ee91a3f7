// The station's function keys.
#include "forms/Guard.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QToolButton>

// Returns true when the key was handled. Alt+F12 and Alt+F10 are tested before the plain switch,
// so the Alt variants never reach plain F12 or F10. F3 without Ctrl in Edit3, Edit4 or Edit6
// (Edit6 only with btnOp visible) clicks that field's search button. Elsewhere F3 falls through to
// the switch and focuses DBLookupComboBox1.
bool TF_PesagemDesossaDetalhe::FormKeyPress(QKeyEvent* e)
{
    QAbstractButton* alvo = nullptr;
    if ((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_F12) {
        b_pararClick();
        return true;
    }
    if ((e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier) && e->key() == Qt::Key_E) {
        entradaCodigoBarras();
        return true;
    }
    if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ControlModifier)) { // F3 in a field opens its search
        QWidget* foco = focusWidget();
        QAbstractButton* busca = foco == Edit3 ? SpeedButton1 : foco == Edit4 ? SpeedButton12
                                   : foco == Edit6 && btnOp->isVisible() ? btnOp : nullptr;
        if (busca) {
            ClicaSeDisponivel(busca);
            return true;
        }
    }
    if ((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_F10)
        return ClicaSeDisponivel(btnEstornarEtiquetas), true;
    // With Ctrl held, only F2 and F3 are handled here, and every other Ctrl key goes to the base
    // form.
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F3) {
            (e->key() == Qt::Key_F2 ? Edit4 : Edit3)->setFocus();
            return true;
        }
        return TCF_PesagemDesossaDetalhe::FormKeyPress(e);
    }
    // the display-closing keys and the field each one leads to
    auto fechaEFoca = [this](QWidget* campo) {
        fechaExibicaoPesagem();
        // The target field gets focus only when it is enabled and visible, and the key still
        // counts as handled.
        if (campo && campo->isEnabled() && campo->isVisible())
            campo->setFocus();
        return true;
    };
    switch (e->key()) {
    case Qt::Key_F2: return fechaEFoca(Edit3);
    case Qt::Key_F3: return fechaEFoca(DBLookupComboBox1);
    case Qt::Key_F4: return fechaEFoca(DBLookupComboBox2);
    case Qt::Key_F6: return fechaEFoca(DBLookupComboBox3);
    case Qt::Key_F11: return fechaEFoca(Edit4);
    case Qt::Key_F1: alvo = SpeedButton10; break;
    case Qt::Key_F5: alvo = B_Confirma; break;
    case Qt::Key_F7: alvo = SpeedButton7; break;
    case Qt::Key_F8: alvo = SpeedButton4; break;
    case Qt::Key_F9: alvo = SpeedButton2; break;
    case Qt::Key_F10: alvo = SpeedButton11; break;
    case Qt::Key_F12:
        if (CheckBox2->isVisible() && CheckBox2->isEnabled())
            CheckBox2->click();
        return true;
    default: return TCF_PesagemDesossaDetalhe::FormKeyPress(e);
    }
    ClicaSeDisponivel(alvo);
    return true;
}
