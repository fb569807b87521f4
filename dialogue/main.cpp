/*
 * Runs one dialogue on the standard streams and returns its status.
 */
#include <cstdio>

#include "dialogue/dialogue.h"

int main() {
    return run_dialogue(stdin, stdout, stderr);
}
