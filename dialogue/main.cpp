#include <cstdio>

#include "dialogue.h"

int main() {
    return run_dialogue(stdin, stdout, stderr);
}
