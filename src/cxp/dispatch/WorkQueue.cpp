/*
 * Instantiates both int queues once here, and makeParallelWorkQueue returns the parallel one
 * behind its interface.
 */
#include "cxp/dispatch/WorkQueue.h"

namespace cxp {

template class SerialWorkQueue<int>;
template class ParallelWorkQueue<int>;

std::unique_ptr<WorkQueueInterface<int>> makeParallelWorkQueue(std::size_t expectedTasks) {
  return std::make_unique<ParallelWorkQueue<int>>(expectedTasks);
}

}  // namespace cxp
