// The program's name as the shell's windows show it.
#pragma once

#include <QString>

// The platform helper's product name, or "Velmora" without a helper.
QString vlProductName();
