/*
 * Opens, closes and probes the scale and reader ports. The open routines first close the device,
 * and FechaPorta saves an open serial port's settings to PORT.INI in the user's configuration
 * folder. They then apply the record's parameters or reload that file, test that the device path
 * opens, and open the port. A TCP scale only starts connecting here and is confirmed later by
 * SocketConectado. DetectaPortaBalanca listens on the configured port and then on COM1 to COM20,
 * and stores a newly found port in the database.
 */
#include "devices/PortRoutines.h"

#include "db/Query.h"
#include "devices/PastaConfiguracao.h"
#include "devices/DevicesLog.h"
#include "devices/DiagnosticoPorta.h"
#include "devices/PacketSplitter.h"
#include "devices/PortNameMap.h"
#include "devices/SerialLink.h"
#include "devices/TcpLink.h"
#include "forms/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString arquivoPorta(const QString& pasta)
{
    return QDir(pasta).filePath(ArquivoConfiguracaoPorta);
}

void avisoDispositivoDesconhecido()
{
    Msg::warning(QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"),
                 Msg::AdvertenciaCaption);
}

// The warning of a port that cannot be opened, with why and what to do about it.
void avisoPortaIndisponivel(const QString& porta)
{
    // Adds the diagnostic of why the port is unavailable only when there is one.
    QString texto = TextoPortaIndisponivel(porta);
    const QString diagnostico = TextoDiagnosticoPorta(DiagnosticaPortaSerial(porta));
    if (!diagnostico.isEmpty())
        texto += u'\n' + diagnostico;
    Msg::warning(texto, Msg::AdvertenciaCaption);
}

bool abreSerial(SerialLink& porta)
{
    try {
        if (!porta.open())
            return false; // the reason is in the log
        // Drops anything already waiting in either direction, so the first reading starts fresh.
        porta.clearBuffers();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcDevices) << "opening" << porta.portName() << "failed:" << e.what();
        return false;
    }
}

bool abreBalancaSerial(SerialLink& serial, const TParametrizacaoPeriferico& p, const QString& pasta)
{
    // With a parametrised record the record's settings are used; otherwise the settings FechaPorta
    // last saved to PORT.INI are used.
    if (p.Parametrizado)
        AplicaParametrosBalanca(serial.config(), p);
    else
        serial.loadSettings(arquivoPorta(pasta));
    // The record's port name is checked in both cases, so an empty PortaComunicacao fails even
    // when PORT.INI names a port.
    if (p.PortaComunicacao.isEmpty())
        return false;
    if (!PortaSerialExiste(p.PortaComunicacao)) {
        avisoPortaIndisponivel(p.PortaComunicacao);
        return false;
    }
    return abreSerial(serial);
}

void abreBalancaRede(TcpLink& socket, const TParametrizacaoPeriferico& p)
{
    socket.close();
    QThread::msleep(250); // the scale drops a connection slowly; let it go before reconnecting
    socket.config().host = p.balancaIP;
    socket.config().port = p.balancaIpPorta;
    // Only a failed open is reported here; whether the connection completes is left to
    // SocketConectado.
    if (!socket.open())
        Msg::warning(QStringLiteral("Não foi possível abrir a porta de comunicação \"%1:%2\n%3")
                         .arg(p.balancaIP).arg(p.balancaIpPorta).arg(socket.errorString()),
                     Msg::AdvertenciaCaption);
}
}

bool AbrePortaBalanca(LinkInterface& dispositivo, const TParametrizacaoPeriferico& p)
{
    const QString pasta = PastaConfiguracaoPorta();
    // Closing first writes the current serial settings to the same PORT.INI that the
    // non-parametrised branch reloads.
    FechaPorta(dispositivo);
    if (auto* serial = qobject_cast<SerialLink*>(&dispositivo))
        return abreBalancaSerial(*serial, p, pasta);
    if (auto* socket = qobject_cast<TcpLink*>(&dispositivo)) {
        abreBalancaRede(*socket, p);
        return false; // the caller asks SocketConectado
    }
    avisoDispositivoDesconhecido();
    return false;
}

bool AbrePortaLeitor(LinkInterface& porta, PacketSplitter& pacote, const TParametrizacaoPeriferico& p)
{
    const QString pasta = PastaConfiguracaoPorta();
    FechaPorta(porta);
    auto* serial = qobject_cast<SerialLink*>(&porta);
    if (!serial) {
        avisoDispositivoDesconhecido();
        return false;
    }
    // Without parameters, the name to check comes from the PORT.INI just loaded; with parameters,
    // the record's reader port is checked before it is applied below.
    if (!p.Parametrizado)
        serial->loadSettings(arquivoPorta(pasta));
    const QString nome = p.Parametrizado ? p.PortaComunicacaoLeitor : serial->portName();
    if (!PortaSerialExiste(nome)) {
        avisoPortaIndisponivel(nome);
        return false;
    }
    if (p.Parametrizado)
        AplicaParametrosLeitor(serial->config(), p);
    // Setting the strings resets the framer, and attach detaches any earlier link and resets it
    // again. All of this happens before the port opens, so the first bytes are framed with the new
    // strings.
    pacote.setStartString(p.StringInicioLeitor);
    pacote.setStopString(p.StringFimLeitor);
    pacote.attach(serial);
    return abreSerial(*serial);
}

void FechaPorta(LinkInterface& dispositivo)
{
    if (auto* serial = qobject_cast<SerialLink*>(&dispositivo)) {
        // A closed port returns early, so its settings are not written.
        if (!serial->isOpen())
            return;
        try {
            GravaConfiguracaoPorta(*serial, QString(), ArquivoConfiguracaoPorta);
        } catch (...) {
            // closing matters more than remembering the settings
        }
        serial->clearBuffers();
        serial->close();
    } else if (auto* socket = qobject_cast<TcpLink*>(&dispositivo)) {
        if (socket->isActive())
            socket->close();
    }
}

void GravaConfiguracaoPorta(SerialLink& porta, const QString& pasta, const QString& arquivo)
{
    // A blank folder means the user's configuration folder.
    const QString dir = pasta.trimmed().isEmpty() ? PastaConfiguracaoPorta() : pasta;
    try {
        porta.storeSettings(QDir(dir).filePath(arquivo));
    } catch (const std::exception& e) {
        qCWarning(lcDevices) << "storing port settings failed:" << e.what();
    }
}

bool PortaSerialExiste(const QString& nome)
{
    const QString path = PortNameMap::systemPath(nome);
    if (path.trimmed().isEmpty())
        return false;
    // The path is opened only to test that it can be. The flags avoid blocking and avoid making it
    // the controlling terminal, O_CLOEXEC keeps the descriptor out of child processes, and it is
    // closed at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCInfo(lcDevices).noquote() << "port" << nome << "(" + path + ") unavailable:" << std::strerror(errno)
                                    << (errno == EACCES ? "- is the user in the dialout group?" : "");
        return false;
    }
    ::close(fd);
    return true;
}

bool SocketConectado(TcpLink& socket)
{
    // Two 300 ms waits, each followed by processEvents, give the socket about 600 ms to handle the
    // connection started by abreBalancaRede before its state is checked.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    if (socket.isOpen())
        return true;
    Msg::warning(TextoPortaIndisponivel(QStringLiteral("%1:%2").arg(socket.config().host).arg(socket.config().port)),
                 Msg::AdvertenciaCaption);
    return false;
}

QString SondaPorta(SerialLink& porta, const QString& nome)
{
    // The port is left open under the name probed, or closed when the open fails.
    porta.close();
    porta.setPortName(nome);
    if (!porta.open())
        return {};
    // Up to 31 reads with a 4 ms wait each, about 124 ms of listening when the port stays silent;
    // any non-empty read ends the probe.
    for (int i = 0; i < 31; ++i) {
        const QByteArray b = porta.readWaiting(1024, 4);
        if (!b.isEmpty())
            return QString::fromLatin1(b);
    }
    return {};
}

void DetectaPortaBalanca(const TParametrizacaoPeriferico& p, SerialLink& porta)
{
    if (p.detectar_porta_serial != 1)
        return;
    QString achada;
    // The configured port is tried first. Only when it is silent are COM1 to COM20 scanned, and
    // achada stays empty when the configured port answers.
    QString texto = SondaPorta(porta, porta.portName());
    for (int n = 1; texto.isEmpty() && n <= 20; ++n) {
        const QString nome = QStringLiteral("COM%1").arg(n);
        texto = SondaPorta(porta, nome);
        if (!texto.isEmpty())
            achada = nome;
    }
    if (texto.isEmpty()) {
        Msg::warning(QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                                    "conectada na Estação de Trabalho!!"));
        return;
    }
    // Only a port found by scanning that differs from the record's port is written back.
    if (!achada.isEmpty() && achada != p.PortaComunicacao)
        GravaPortaSerialBalanca(p, achada);
}

void GravaPortaSerialBalanca(const TParametrizacaoPeriferico& p, const QString& porta)
{
    // A blank port name is never stored.
    if (porta.trimmed().isEmpty())
        return;
    Query q;
    q.setSql(QStringLiteral("SELECT korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(\n"
                            "         :p_id_parametro_balanca_item, :p_porta)"));
    q.setParam(QStringLiteral("p_id_parametro_balanca_item"), p.id_parametro_balanca_item.toDouble());
    q.setParam(QStringLiteral("p_porta"), porta);
    q.execSql();
}
