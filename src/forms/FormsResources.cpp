/*
 * Registers the framework's two embedded resource sets; a function-local static makes later calls
 * do nothing.
 */
#include "forms/FormsResources.h"

#include <QtGlobal>

static void initFormsResourcesOnce()
{
    Q_INIT_RESOURCE(pesagem_forms);
    Q_INIT_RESOURCE(pesagem_forms_i18n);
}

void initFormsResources()
{
    static const bool done = (initFormsResourcesOnce(), true);
    Q_UNUSED(done);
}
