// Records the golden walks with the literal walker. Run by hand only when the set-ups or the rules
// change: actor_golden_record writes tests/actor/golden/walks.txt.
#include <fstream>

#include "GoldenWalks.h"
#include "LiteralWalk.h"

int main() {
    std::ofstream(GoldenWalkFilePath(), std::ios::binary) << GoldenWalkText(LiteralWalk);
    return 0;
}
