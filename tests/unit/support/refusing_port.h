#pragma once
// A loopback port this test owns and on which nothing listens: connecting
// is refused for as long as the object lives, and no other program can take
// the port meanwhile (unlike a port assumed closed, or one just freed).
#include <string>

namespace mistrova::testing {

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string url() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace mistrova::testing
