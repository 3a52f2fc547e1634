// Marks a function as part of a product library's exported interface. Both libraries are built
// with hidden visibility, so only what carries this mark is seen by the dynamic loader.
#pragma once

#define VEXA_EXPORT __attribute__((visibility("default")))
