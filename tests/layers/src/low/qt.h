// Qt below the shell.
#pragma once

#include <QString>
