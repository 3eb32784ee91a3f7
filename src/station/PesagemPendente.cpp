// Operator texts of a weighing whose outcome the lost session left unknown.
#include "station/PesagemPendente.h"

namespace PesagemPendente {

QString textoCommitSemResposta()
{
    return QStringLiteral("Não foi possível saber se a pesagem foi gravada. Ela será conferida na próxima "
                          "confirmação e não será gravada duas vezes.");
}

QString textoJaGravada(int numero, double peso)
{
    return QStringLiteral("A pesagem %1 (%2 kg) já estava gravada: a conexão caiu antes da confirmação chegar. "
                          "Nada foi gravado de novo.")
        .arg(numero, 4, 10, QLatin1Char('0'))
        .arg(peso, 0, 'f', 3);
}

}
