/* The engine header builds alone as strict C99. */
#include "ivi_engine.h"

static const IviRangeTableEntry kEntries[] = {{0.0, 1.0, 1.0, VI_NULL, 0},
                                              IVI_RANGE_TABLE_LAST_ENTRY};
const IviRangeTable ivi_header_c99_table = {IVI_VAL_COERCED, VI_TRUE, VI_TRUE, VI_NULL,
                                            (IviRangeTableEntry *)kEntries};
