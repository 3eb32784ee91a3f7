// The station's function keys.
#include "forms/Guard.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QToolButton>

bool TF_PesagemDesossaDetalhe::FormKeyPress(QKeyEvent* e)
{
    QAbstractButton* alvo = nullptr;
    switch (e->key()) {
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
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F6:
    case Qt::Key_F11:
        // the label side's keys: the scale switch goes off and the weighing shows closed
        setLigado(false);
        SpeedButton10->setText(tr("F1-&Abrir"));
        return true;
    default: return TCF_PesagemDesossaDetalhe::FormKeyPress(e);
    }
    ClicaSeDisponivel(alvo);
    return true;
}
