#pragma once
// Every statement of the label reversal: whole texts that take only bound values.
namespace EstornoSql {
extern const char* const Etiqueta;            // Q_Etiqueta: a weighing of the order by label or box
extern const char* const EtiquetaGancheira;   // Q_EtiquetaGancheira: a hook rack and its boxes' sums
extern const char* const ParametoCodigoBarras; // Q_ParametoCodigoBarras: the barcode items of a length
extern const char* const ImprimeEmpresa;      // the factory code is part of the box number
extern const char* const EtiquetasGancheira;  // Q_EtiquetasGancheira: the rack's boxes
extern const char* const EstornarEtiqueta;    // the server reversal of one label
extern const char* const UltimoPeso;          // Q_UltimoPeso: the order's last weighing
extern const char* const GancheiraDaCaixa;    // the rack a box number belongs to
extern const char* const LoteEntrada;         // a box by number in the company's storerooms
extern const char* const PesagemDaCaixa;      // a box's own latest weighing in the order
}
