// The main example. Until the public interface exists it shows what the foundation builds.
#include "foundation/flavour.h"

#include <cstdio>

int main()
{
    std::printf("vexa foundation, component \"%s\"\n", VEXA_NS::flavourComponent());
    return 0;
}
