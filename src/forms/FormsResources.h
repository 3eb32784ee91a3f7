#pragma once

// The framework's embedded resources (translations, the error sound) live in a static
// library; the module calls this once before it needs them. Safe to call again.
void initFormsResources();
