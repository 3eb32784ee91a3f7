#pragma once
// What the operator is told when a weighing's COMMIT goes unanswered (the session lost while
// the server had it) and when the repeat finds that weighing written after all.
#include <QString>

namespace PesagemPendente {
QString textoCommitSemResposta();
QString textoJaGravada(int numero, double peso);
}
