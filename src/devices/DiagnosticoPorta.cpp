// Port diagnostics: the rule and texts, and the probe that feeds them.
#include "devices/DiagnosticoPorta.h"

#include "devices/PortNameMap.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Texts use the "DiagnosticoPorta" translation context, so the translation files must list them
// under that name.
QString tr(const char* t) { return QCoreApplication::translate("DiagnosticoPorta", t); }
}

FalhaPorta ClassificaErroAbertura(int erro)
{
    // 0 means the open succeeded. EROFS counts as a refusal, like EACCES and EPERM, and the
    // device-missing codes are grouped under Inexistente.
    switch (erro) {
    case 0: return FalhaPorta::Nenhuma;
    case EACCES:
    case EPERM:
    case EROFS: return FalhaPorta::SemPermissao;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR: return FalhaPorta::Inexistente;
    case EBUSY: return FalhaPorta::Ocupada;
    default: return FalhaPorta::Outra;
    }
}

QString GrupoDeAcesso(const QString& grupoDoDispositivo, bool grupoLeEEscreve, const QString& grupoHabitual)
{
    // For example, a device in a group that can read and write yields that group, while a device
    // owned by root, or whose group lacks write access, yields the usual group.
    if (grupoLeEEscreve && !grupoDoDispositivo.isEmpty() && grupoDoDispositivo != QLatin1String("root"))
        return grupoDoDispositivo;
    return grupoHabitual;
}

QString TextoDiagnosticoPorta(const DiagnosticoPorta& d)
{
    switch (d.falha) {
    case FalhaPorta::Nenhuma: return {};
    case FalhaPorta::SemPermissao:
        // %1 and %4 appear twice; arg fills every occurrence, so the command names the same user
        // and group as the sentence.
        return tr("O usuário \"%1\" não tem permissão para abrir a porta \"%2\" (%3).\n"
                  "Para liberar o acesso, inclua o usuário no grupo %4 e entre novamente no sistema:\n"
                  "sudo usermod -aG %4 %1")
            .arg(d.usuario, d.porta, d.caminho, d.grupo);
    case FalhaPorta::Inexistente:
        return tr("O dispositivo \"%1\" da porta \"%2\" não existe. Verifique se o equipamento está ligado e "
                  "conectado e se a porta está mapeada para o dispositivo certo.")
            .arg(d.caminho, d.porta);
    case FalhaPorta::Ocupada:
        return tr("A porta \"%1\" (%2) está em uso por outro programa.").arg(d.porta, d.caminho);
    case FalhaPorta::Outra:
        return tr("A porta \"%1\" (%2) não pôde ser aberta: %3").arg(d.porta, d.caminho, d.motivo);
    }
    // This is reached only by a value outside the enum.
    return {};
}

QString UsuarioDoSistema()
{
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    // With no password entry for the effective user, the numeric uid stands in for the name.
    return QString::number(::geteuid());
}

DiagnosticoPorta DiagnosticaCaminho(const QString& porta, const QString& caminho, const QString& grupoHabitual)
{
    DiagnosticoPorta d;
    d.porta = porta;
    d.caminho = caminho;
    d.usuario = UsuarioDoSistema();
    d.grupo = grupoHabitual;
    // A blank path is reported as missing without trying to open it.
    if (caminho.trimmed().isEmpty()) {
        d.falha = FalhaPorta::Inexistente;
        return d;
    }
    const QByteArray nativo = QFile::encodeName(caminho);
    // O_NONBLOCK keeps the open from waiting on a serial line, and O_NOCTTY stops the port from
    // becoming the process's controlling terminal.
    const int fd = ::open(nativo.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Success closes the descriptor at once and leaves falha at Nenhuma.
    if (fd >= 0) {
        ::close(fd);
        return d;
    }
    // errno is saved before strerror and stat, which may overwrite it.
    const int erro = errno;
    d.falha = ClassificaErroAbertura(erro);
    d.motivo = QString::fromLocal8Bit(std::strerror(erro));
    struct stat st {};
    // If stat fails, the usual group stays.
    if (::stat(nativo.constData(), &st) == 0) {
        const group* g = ::getgrgid(st.st_gid);
        const bool rw = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
        d.grupo = GrupoDeAcesso(g ? QString::fromLocal8Bit(g->gr_name) : QString(), rw, grupoHabitual);
    }
    return d;
}

DiagnosticoPorta DiagnosticaPortaSerial(const QString& porta)
{
    // The configured name goes through PortNameMap::systemPath, with dialout as the usual group.
    return DiagnosticaCaminho(porta, PortNameMap::systemPath(porta), GrupoSerial);
}
