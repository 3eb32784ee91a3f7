// "Visualizar etiqueta": the preview dialog.
#include "label_preview/TF_VisualizaEtiqueta.h"
#include "forms/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Pages are stacked one below another with 12 px gray gaps. The width is the widest page, so
// narrower pages leave gray to their right, and the last gap is dropped. With no pages the result
// is a 1x1 gray image.
QImage empilha(const std::vector<QImage>& paginas)
{
    const int separacao = 12;
    int largura = 1, altura = 0;
    for (const QImage& p : paginas) {
        largura = qMax(largura, p.width());
        altura += p.height() + separacao;
    }
    QImage img(largura, qMax(1, altura - separacao), QImage::Format_RGB32);
    img.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&img);
    int y = 0;
    for (const QImage& p : paginas) {
        painter.drawImage(0, y, p);
        y += p.height() + separacao;
    }
    return img;
}
}

TF_VisualizaEtiqueta::TF_VisualizaEtiqueta(const QByteArray& texto, int dpi, const QString& origem, QWidget* parent)
    : QDialog(parent), m_texto(texto)
{
    setObjectName(QStringLiteral("F_VisualizaEtiqueta"));
    setWindowTitle(tr("Visualizar etiqueta"));
    resize(900, 600);

    cbResolucao = new QComboBox(this);
    cbResolucao->setObjectName(QStringLiteral("cbResolucao"));
    for (const int d : {203, 300, 600})
        cbResolucao->addItem(tr("%1 dpi").arg(d), d);
    // An unlisted dpi makes findData return -1, and qMax turns that into the first entry, 203.
    cbResolucao->setCurrentIndex(qMax(0, cbResolucao->findData(dpi)));
    chkAjustar = new QCheckBox(tr("Ajustar à janela"), this);
    chkAjustar->setObjectName(QStringLiteral("chkAjustar"));
    chkAjustar->setChecked(true);
    lblOrigem = new QLabel(origem, this);

    // This label has no parent because setWidget hands its ownership to the scroll area.
    lblImagem = new QLabel;
    lblImagem->setAlignment(Qt::AlignCenter);
    scrImagem = new QScrollArea(this);
    scrImagem->setWidget(lblImagem);
    // A resizable widget lets the label fill the viewport, so AlignCenter centres the picture.
    scrImagem->setWidgetResizable(true);
    scrImagem->setBackgroundRole(QPalette::Dark);

    lstNaoDesenhados = new QListWidget(this);
    lstNaoDesenhados->setObjectName(QStringLiteral("lstNaoDesenhados"));
    auto* lateral = new QWidget(this);
    auto* ll = new QVBoxLayout(lateral);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(tr("Comandos não desenhados:"), lateral));
    ll->addWidget(lstNaoDesenhados);

    auto* divisor = new QSplitter(this);
    divisor->addWidget(scrImagem);
    divisor->addWidget(lateral);
    // The picture takes three quarters of any extra width and the list takes one quarter.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(lblOrigem, 1);
    topo->addWidget(cbResolucao);
    topo->addWidget(chkAjustar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(divisor, 1);
    l->addWidget(botoes);

    guardedConnect(botoes, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // A new resolution re-renders everything. Toggling the fit option only rescales the image
    // already built.
    guardedConnect(cbResolucao, &QComboBox::currentIndexChanged, this, [this](int) { monta(); });
    guardedConnect(chkAjustar, &QCheckBox::toggled, this, [this](bool) { mostraImagem(); });
    // This runs last, once every widget that monta touches exists.
    monta();
}

void TF_VisualizaEtiqueta::monta()
{
    // The dpi is re-read from the combo's item data, so the pages, the list and the image always
    // match the chosen resolution.
    m_previa = MontaPreviaEtiqueta(m_texto, cbResolucao->currentData().toInt());
    m_imagem = empilha(m_previa.paginas);
    lstNaoDesenhados->clear();
    lstNaoDesenhados->addItems(m_previa.naoDesenhados);
    // Both kinds share one list: undrawn commands first, then drawing problems.
    lstNaoDesenhados->addItems(m_previa.problemas);
    // For plain text the combo is disabled, so the text picture keeps the dpi the dialog opened
    // with.
    cbResolucao->setEnabled(m_previa.zpl);
    mostraImagem();
}

void TF_VisualizaEtiqueta::mostraImagem()
{
    // Each call starts from the full-size image, so repeated fits never compound scaling loss.
    QPixmap px = QPixmap::fromImage(m_imagem);
    // The 4 px margin keeps a fitted picture from bringing up scroll bars. A viewport not yet laid
    // out may give an empty or invalid size; the image then stays unscaled.
    const QSize area = scrImagem->viewport()->size() - QSize(4, 4);
    if (chkAjustar->isChecked() && area.isValid() && !area.isEmpty())
        px = px.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    lblImagem->setPixmap(px);
}

// The picture is refitted on every resize while fit is on. With fit off, the scroll area handles
// the image at full size.
void TF_VisualizaEtiqueta::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Guard::run([this] {
        if (chkAjustar->isChecked())
            mostraImagem();
    });
}
