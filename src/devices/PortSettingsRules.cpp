/*
 * Translates the peripheral record's serial settings into QSerialPort values. Rates are accepted
 * only from each device's list and data bits only from 5 to 8. aplica writes the values into a
 * SerialConfiguration, leaving the baud rate and data bits unchanged when the record's value is
 * not accepted.
 */
#include "devices/PortRoutines.h"

#include <algorithm>
#include <array>

std::optional<qint32> TaxaBalanca(int bitsSegundos)
{
    // Only exact matches count: 9600 passes, while 9601 returns nullopt, so the configuration
    // keeps its rate.
    static constexpr std::array<int, 15> taxas{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                               19200, 38400, 56000, 57600, 115200, 128000, 256000};
    if (std::find(taxas.begin(), taxas.end(), bitsSegundos) == taxas.end())
        return std::nullopt;
    return bitsSegundos;
}

std::optional<qint32> TaxaLeitor(int bitsSegundos)
{
    // The reader accepts a narrower set, from 2400 to 38400.
    static constexpr std::array<int, 6> taxas{2400, 4800, 9600, 14400, 19200, 38400};
    if (std::find(taxas.begin(), taxas.end(), bitsSegundos) == taxas.end())
        return std::nullopt;
    return bitsSegundos;
}

std::optional<QSerialPort::DataBits> BitsDadosSerial(int bitsDados)
{
    if (bitsDados < 5 || bitsDados > 8)
        return std::nullopt;
    // QSerialPort's DataBits enumerators equal their bit counts (Data5 is 5 through Data8 is 8),
    // so the range check makes the cast direct.
    return QSerialPort::DataBits(bitsDados);
}

QSerialPort::StopBits BitsParadaSerial(double bitsParada)
{
    // Any value other than exactly 1 or 1.5, including 0 or 3, falls through to two stop bits.
    if (bitsParada == 1)
        return QSerialPort::OneStop;
    if (bitsParada == 1.5)
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::TwoStop;
}

QSerialPort::Parity ParidadeSerial(TParidadePeriferico p)
{
    switch (p) {
    case ppNenhum: return QSerialPort::NoParity;
    case ppPar: return QSerialPort::EvenParity;
    case ppImpar: return QSerialPort::OddParity;
    case ppMarca: return QSerialPort::MarkParity;
    case ppEspaco: return QSerialPort::SpaceParity;
    }
    // Reached only by a value outside the enumerators, which falls back to no parity.
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl FluxoSerial(TControleFluxo f)
{
    switch (f) {
    case cfNenhum: return QSerialPort::NoFlowControl;
    case cfHardware: return QSerialPort::HardwareControl;
    case cfSoftware: return QSerialPort::SoftwareControl;
    }
    // As for parity, a value outside the enumerators means no flow control.
    return QSerialPort::NoFlowControl;
}

namespace {
void aplica(SerialConfiguration& c, const QString& porta, std::optional<qint32> taxa, int bitsDados,
            double bitsParada, TParidadePeriferico paridade, TControleFluxo fluxo)
{
    // The port name, stop bits, parity and flow control are always overwritten, the name even when
    // it is empty.
    c.portName = porta;
    if (taxa)
        c.baudRate = *taxa;
    if (const auto d = BitsDadosSerial(bitsDados))
        c.dataBits = *d;
    c.stopBits = BitsParadaSerial(bitsParada);
    c.parity = ParidadeSerial(paridade);
    c.flowControl = FluxoSerial(fluxo);
}
}

void AplicaParametrosBalanca(SerialConfiguration& c, const TParametrizacaoPeriferico& p)
{
    aplica(c, p.PortaComunicacao, TaxaBalanca(p.BitsSegundos), p.BitsDados, p.BitsParada, p.Paridade,
           p.ControleFluxo);
}

void AplicaParametrosLeitor(SerialConfiguration& c, const TParametrizacaoPeriferico& p)
{
    aplica(c, p.PortaComunicacaoLeitor, TaxaLeitor(p.BitsSegundosLeitor), p.BitsDadosLeitor, p.BitsParadaLeitor,
           p.ParidadeLeitor, p.ControleFluxoLeitor);
}

QString TextoPortaIndisponivel(const QString& porta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(porta);
}
