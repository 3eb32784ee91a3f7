/*
 * Points a fixed path at a target by creating a symbolic link under a per-process temporary name
 * and renaming it over the path, so anyone opening the path finds either the old link or the new
 * one.
 */
#include "CaminhoEstavel.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

bool ApontaCaminhoEstavel(const QString& caminho, const QString& alvo, QString* erro)
{
    const QByteArray destino = QFile::encodeName(caminho);
    const QByteArray temporario = destino + ".novo." + QByteArray::number(::getpid());
    ::unlink(temporario.constData());
    if (::symlink(QFile::encodeName(alvo).constData(), temporario.constData()) != 0
        || ::rename(temporario.constData(), destino.constData()) != 0) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporario.constData());
        return false;
    }
    return true;
}
