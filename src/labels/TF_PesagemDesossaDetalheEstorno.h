#pragma once
// "Informe o Número da Etiqueta....": the label (or hook rack) whose weighing the station
// reverses. Split by concern: this file's .cpp builds it, _Leitura reads and looks labels up,
// _Acoes holds OK, Cancel and the port set-up.
#include "devices/TParametrizacaoPeriferico.h"
#include "forms/TFilter5.h"
#include "labels/EtiquetaEstorno.h"

#include <functional>

class PacketSplitter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class SerialLink;

class TF_PesagemDesossaDetalheEstorno : public TFilter5 {
    Q_OBJECT
public:
    // The station's reversal of one label, used for each box of a hook rack.
    using Estornar = std::function<void(const Estorno::TEtiqueta&)>;

    // etiqueta: the station's record, filled by the lookups; idOrdemProducao: the order the
    // labels must have been weighed in.
    TF_PesagemDesossaDetalheEstorno(Estorno::TEtiqueta& etiqueta, qint64 idOrdemProducao, Estornar estornar,
                                    QWidget* parent = nullptr);
    ~TF_PesagemDesossaDetalheEstorno() override;

    QRadioButton* chkLeitor = nullptr;
    QRadioButton* chkManual = nullptr;
    QLineEdit* edtEtiqueta = nullptr;
    QLabel* shpPorta = nullptr; // the port lamp
    QToolButton* btnConfigurar = nullptr;
    QGroupBox* grpDetalhes = nullptr;
    enum Detalhe { Produto, DataProducao, Quantidade, NumeroSerie, PesoBruto, Tara, PesoLiquido, Lote, Usuario,
                   EtiquetaLida, NDetalhes };
    QLineEdit* detalhe(Detalhe d) const { return m_detalhes[d]; }

    QString DadosEntrada;
    double etiqueta_gancheira = 0;
    TParametrizacaoPeriferico parametroPeriferico;
    SerialLink* ComPort1 = nullptr;
    PacketSplitter* ComDataPacket1 = nullptr;

    bool portaAberta() const;
    // A barcode from the serial reader or the manual field.
    void ComDataPacket1Packet(const QString& str);
    void btnConfigurarClick();
    void chkLeitorClick();

protected:
    void FormFirstShow() override;
    void SpeedButton2Click() override; // OK
    void SpeedButton1Click() override; // Cancel
    bool FormKeyPress(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void retranslateUi() override;

private:
    void abrePorta();
    void atualizaLampada();
    void guardaPorta();
    void limpaDetalhes();
    void processa(const QString& codigo);
    bool carregaEtiqueta(const QString& tipo, const QString& etiqueta);
    bool carregaGancheira(const QString& id);
    void naoEncontrada();
    bool estornaGancheira(); // false: stopped at a box not weighed in this order

    Estorno::TEtiqueta& m_etiqueta;
    qint64 m_idOrdemProducao = 0;
    Estornar m_estornar;
    QLineEdit* m_detalhes[NDetalhes] = {};
    QLabel* m_rotulos[NDetalhes] = {};
};
