// lexomat-cli's bash completion, made from its options and the operations' description: options,
// operations (also after --help), and file names for --base and for every file-name argument.
#pragma once

#include <string>

// The completion script: the function _lexomat_cli, registered for lexomat-cli. It uses
// bash-completion's helpers when they are loaded and bash's own compgen otherwise.
std::string BashCompletion();
