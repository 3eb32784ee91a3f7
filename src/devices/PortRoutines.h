#pragma once
#include "devices/LinkConfiguration.h"
#include "devices/TParametrizacaoPeriferico.h"

#include <QString>
#include <optional>

class LinkInterface;
class PacketSplitter;
class SerialLink;
class TcpLink;

// Rates each device accepts; any other configured value leaves the port's rate as it was.
std::optional<qint32> TaxaBalanca(int bitsSegundos);
std::optional<qint32> TaxaLeitor(int bitsSegundos);
std::optional<QSerialPort::DataBits> BitsDadosSerial(int bitsDados);
QSerialPort::StopBits BitsParadaSerial(double bitsParada);
QSerialPort::Parity ParidadeSerial(TParidadePeriferico p);
QSerialPort::FlowControl FluxoSerial(TControleFluxo f);

// The record's scale and reader-1 settings applied to a port configuration.
void AplicaParametrosBalanca(SerialConfiguration& c, const TParametrizacaoPeriferico& p);
void AplicaParametrosLeitor(SerialConfiguration& c, const TParametrizacaoPeriferico& p);

// "Porta de Comunicação parametrizada "<name>" não existe ou está indisponível."
QString TextoPortaIndisponivel(const QString& porta);

bool AbrePortaBalanca(LinkInterface& dispositivo, const TParametrizacaoPeriferico& p);
bool AbrePortaLeitor(LinkInterface& porta, PacketSplitter& pacote, const TParametrizacaoPeriferico& p);
void FechaPorta(LinkInterface& dispositivo);
void GravaConfiguracaoPorta(SerialLink& porta, const QString& pasta, const QString& arquivo);
bool PortaSerialExiste(const QString& nome);
bool SocketConectado(TcpLink& socket);
QString SondaPorta(SerialLink& porta, const QString& nome);
void DetectaPortaBalanca(const TParametrizacaoPeriferico& p, SerialLink& porta);
void GravaPortaSerialBalanca(const TParametrizacaoPeriferico& p, const QString& porta);

inline const QString ArquivoConfiguracaoPorta = QStringLiteral("PORT.INI");
