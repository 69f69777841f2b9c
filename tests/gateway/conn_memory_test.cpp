// What connections hold once they are idle or gone: buffers in page blocks, the upstream pool.
#include "conn.hpp"
#include "page_blocks.hpp"
#include "upstream_pool.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace fnosgw {
namespace {

using asio::ip::tcp;

// Every test starts from an empty spare list.
class PageBlocks : public ::testing::Test {
protected:
    void SetUp() override { pages::releaseSpares(); }
    void TearDown() override { pages::releaseSpares(); }
};

TEST_F(PageBlocks, AGivenBlockIsTheNextOfItsSize) {
    struct Case {
        std::size_t asked;
        std::size_t pages;
    } cases[] = {
        {1, 1},
        {4096, 1},
        {4097, 2},
        {kSmallChunk, 1},
        {kRelayChunk, 16},
        {kUpstreamBufferMax, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(pages::roundUp(c.asked), c.pages * 4096);
        void* p = pages::take(c.asked);
        static_cast<char*>(p)[pages::roundUp(c.asked) - 1] = 'x';  // the whole rounded block is usable
        pages::give(p, c.asked);
        EXPECT_EQ(pages::spareBytes(), c.pages * 4096);
        void* other = pages::take(c.pages * 4096 + 4096);  // another size leaves it alone
        EXPECT_NE(other, p);
        EXPECT_EQ(pages::take(c.asked), p);
        EXPECT_EQ(pages::spareBytes(), 0u);
        pages::give(other, c.pages * 4096 + 4096);
        pages::give(p, c.asked);
        pages::releaseSpares();
    }
}

TEST_F(PageBlocks, SparesStopAtTheBudgetAndLargeBlocksAreNeverKept) {
    std::vector<void*> held;
    const std::size_t n = kSpareBufferBytes / 4096 + 10;
    for (std::size_t i = 0; i < n; ++i) held.push_back(pages::take(4096));
    for (void* p : held) pages::give(p, 4096);
    EXPECT_EQ(pages::spareBytes(), kSpareBufferBytes);

    pages::releaseSpares();
    EXPECT_EQ(pages::spareBytes(), 0u);

    void* big = pages::take(1 << 20);
    pages::give(big, 1 << 20);
    EXPECT_EQ(pages::spareBytes(), 0u);
}

TEST_F(PageBlocks, AnIdleClientConnectionLendsItsRelayBufferBack) {
    asio::io_context ioc;
    ClientConn c{ClientSocket(ioc)};
    char* small = c.relayBuffer(kSmallChunk);
    c.releaseBuffers();
    EXPECT_EQ(pages::spareBytes(), kSmallChunk);
    EXPECT_EQ(c.relayBuffer(kSmallChunk), small);
    // Switching sizes gives the other size back.
    c.relayBuffer(kRelayChunk);
    EXPECT_EQ(pages::spareBytes(), kSmallChunk);
}

// Connected loopback sockets for the pool, which only keeps connections that look open.
struct Loopback {
    asio::io_context ioc;
    tcp::acceptor acc{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::vector<tcp::socket> far;  // the upstream's ends, kept open

    std::unique_ptr<UpstreamConn> connect() {
        tcp::socket s(ioc);
        s.connect(acc.local_endpoint());
        far.push_back(acc.accept());
        s.non_blocking(true);
        return std::make_unique<UpstreamConn>(std::move(s));
    }
};

TEST_F(PageBlocks, APooledConnectionHoldsNoReadBuffer) {
    Loopback lo;
    UpstreamPool pool(4);
    auto c = lo.connect();
    c->buf.prepare(kSmallChunk);  // what reading an answer leaves behind
    ASSERT_GE(c->buf.capacity(), kSmallChunk);
    pool.put("up", std::move(c));
    EXPECT_EQ(pages::spareBytes(), 4096u);

    auto again = pool.take("up");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->buf.capacity(), 0u);
    again->buf.prepare(kSmallChunk);  // the next answer takes the spare
    EXPECT_EQ(pages::spareBytes(), 0u);
}

TEST(UpstreamPool, KeepsNoMoreThanItsLimitAndHandsOutTheNewestFirst) {
    Loopback lo;
    UpstreamPool pool(3);
    std::vector<const UpstreamConn*> order;
    for (int i = 0; i < 5; ++i) {
        auto c = lo.connect();
        order.push_back(c.get());
        pool.put("up", std::move(c));
    }
    EXPECT_EQ(pool.idleCount("up"), 3u);
    EXPECT_EQ(pool.idleCount("other"), 0u);
    // The two that came back to a full pool were closed; the first three wait, newest on top.
    for (int i = 2; i >= 0; --i) {
        auto c = pool.take("up");
        ASSERT_TRUE(c);
        EXPECT_EQ(c.get(), order[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(pool.take("up"));
}

}  // namespace
}  // namespace fnosgw
