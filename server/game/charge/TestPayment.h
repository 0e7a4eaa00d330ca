#pragma once

namespace mserver {

// The local test channel that stands in for a payment provider: off (no order is taken),
// manual (an order waits for POST /pay/confirm) or auto (credited as soon as it is stored).
enum class TestPayment { Off, Manual, Auto };

}  // namespace mserver
