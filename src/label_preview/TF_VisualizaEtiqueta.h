#pragma once
// "Visualizar etiqueta": a label text as the printer would print it, with the commands the
// picture leaves out listed beside it.
#include "label_preview/PreviaEtiqueta.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;

class TF_VisualizaEtiqueta : public QDialog {
    Q_OBJECT
public:
    // dpi: the template's resolution; the operator may change it in the dialog.
    TF_VisualizaEtiqueta(const QByteArray& texto, int dpi, const QString& origem, QWidget* parent = nullptr);

    QComboBox* cbResolucao = nullptr;
    QCheckBox* chkAjustar = nullptr; // zoom to fit
    QScrollArea* scrImagem = nullptr;
    QLabel* lblImagem = nullptr;
    QListWidget* lstNaoDesenhados = nullptr;
    QLabel* lblOrigem = nullptr;

    const PreviaEtiqueta& previa() const { return m_previa; }
    QImage imagem() const { return m_imagem; } // every label of the text, one below the other

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void monta();
    void mostraImagem();

    QByteArray m_texto;
    PreviaEtiqueta m_previa;
    QImage m_imagem;
};
