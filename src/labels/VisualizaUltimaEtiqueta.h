#pragma once
// "Visualizar etiqueta": the last label this process sent to a printer port, in the preview.
class QWidget;

// Shows the preview dialog modally, or says there is no label yet.
void VisualizaUltimaEtiqueta(QWidget* parent);
