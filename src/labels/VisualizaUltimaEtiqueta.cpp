// "Visualizar etiqueta": the last label sent, shown in the preview dialog.
#include "labels/VisualizaUltimaEtiqueta.h"
#include "forms/MessageService.h"
#include "label_generation/UltimaEtiqueta.h"
#include "label_preview/TF_VisualizaEtiqueta.h"

#include <QCoreApplication>

void VisualizaUltimaEtiqueta(QWidget* parent)
{
    // This is empty until some label has been sent in this process. In that case only the
    // information message appears and no preview opens.
    const std::optional<EtiquetaEnviada> e = UltimaEtiqueta::ultima();
    if (!e) {
        Msg::information(QCoreApplication::translate("VisualizaUltimaEtiqueta",
                                                     "Nenhuma etiqueta foi enviada à impressora nesta sessão."));
        return;
    }
    // The origin line gives the port and the send time, with the day first and seconds included.
    const QString origem = QCoreApplication::translate("VisualizaUltimaEtiqueta", "Porta %1, %2")
                               .arg(e->porta, e->quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // The preview's dpi is derived from the resolution stored with the label. The dialog lives on
    // the stack, so it exists only while ModalRunner::exec runs.
    TF_VisualizaEtiqueta dlg(e->dados, DpiDaResolucao(e->resolucao), origem, parent);
    ModalRunner::exec(&dlg);
}
