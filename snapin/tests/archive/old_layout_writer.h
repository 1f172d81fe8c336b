// Hand-built archives of older layouts: a port block and the empty items after it, field by
// field as each version wrote them.
#pragma once

#include "setup_archive_fixture.h"

#include <string>
#include <vector>

namespace wickmere_test {

// Builds the bytes of an archive as a given version laid them out, for tests to hand to the
// loader. OldArchive writes the block count, WriteOldBlock writes each port block, and
// WriteEmptyItems writes what follows, all into one Stream and with the same version number. The
// stream holds no field names, so the order of the writes is the format, and each version check
// adds, drops or widens a field at its place. Versions are plain decimals such as 300066, since
// the leading zero of 0300066 would make the literal octal.
struct OldSubnet {
    std::string gateway = "010000000001";
    std::string network = "010000000000";
    std::string mask = "255255255000";
    std::string wizard = "010000000009";
    std::vector<uint16_t> vlans = {1};
    int16_t vlanOn = 0;
    int32_t oldVlan = 4096; // the single id before 0300066
    uint8_t derived = 0;
};

// Picks the bytes in the middle of a block. It is not derived from `card`, so a block for another
// kind of port has to set both.
enum class OldTail { Ethernet, Pos, Wan };

// The defaults describe one complete Ethernet port, so a test names just the fields it cares
// about. Designated initializers must follow the order of the members here, so moving a member can
// stop the tests from compiling.
struct OldBlock {
    std::string key = "0, 0, 2";
    int32_t card = kEthernetCard; // a port class from 0101000 to 0101005
    int32_t resolution = 3;
    std::string pattern = "0000";
    std::string ip = "010000000007";
    std::vector<OldSubnet> subnets = {OldSubnet{}};
    OldTail tail = OldTail::Ethernet;
    int16_t legacyIpv6Vlan = 4096; // 0200017 to 0350001
    int32_t state = 1;
    uint8_t ipv6SubnetCount = 1; // from 0350002, each /64 with VLAN off
    // Written from 200014 as a length followed by that many zero bytes. It must not be negative,
    // because the cast to size_t would turn it into a huge count.
    int32_t ipv6GatewayLength = 16;
};

inline void WriteOldBlock(Stream& s, int32_t v, const OldBlock& b) {
    s.text(b.key);
    if (v >= 101000) {
        s.i32(b.card);
    }
    s.i32(8).i32(0); // speed, duplex
    if (v >= 116000) {
        s.i16(7).i32(1);
    }
    if (v >= 115003) {
        s.i32(0);
    }
    s.i32(b.resolution);
    if (v < 101000) {
        s.i32(0).i32(0);
        if (v >= 100013) {
            s.u8(0);
        }
    }
    if (v >= 100013) {
        s.u8(0);
    }
    if (v >= 140001) {
        s.i32(0);
    }
    if (v >= 120006) {
        s.text(b.pattern).i32(0);
    }
    if (v < 101000) {
        s.text("000000000001");
    }
    s.text(b.ip);
    if (v >= 140002) {
        s.i32(0).i32(0).text("010000000001");
    }
    // Before 101006 a port had one subnet and no count, so just the first entry is written and
    // `subnets` must not be empty. From 101006 an empty list is fine and gives a count of 0.
    if (v < 101006) {
        s.text(b.subnets[0].gateway).text(b.subnets[0].mask);
    } else {
        s.i32(int32_t(b.subnets.size()));
        for (const OldSubnet& n : b.subnets) {
            s.text(n.gateway);
            if (v >= 115004) {
                s.text(n.network);
            }
            s.text(n.mask);
            // The default subnet gives 01 00, 00 00, 01 00 here (one id, VLAN off, id 1), while an
            // older version gives the four bytes 00 10 00 00 for 4096.
            if (v >= 300066) {
                s.u16(uint32_t(n.vlans.size())).i16(n.vlanOn);
                for (const uint16_t id : n.vlans) {
                    s.u16(id);
                }
            } else {
                s.i32(n.oldVlan);
            }
            if (v >= 110012) {
                s.text(n.wizard).u8(n.derived);
            }
        }
    }
    if (v >= 130000 && v < 130014) {
        s.u8(0xEE); // the flow edition's stray byte
    }
    switch (b.tail) {
    case OldTail::Pos:
        if (v >= 101000) {
            s.i32(4).i32(33).i32(1);
            // Below 112001 one number ends the tail. From 112001 the longer form follows instead.
            if (v < 112001) {
                s.i32(0);
            } else {
                // These fields came in 112002, were absent again from 112003 to 115999, and are
                // present from 116000. 112001 goes without them too, so a plain `v >= 112002`
                // would shift everything after them for the versions between.
                if (v >= 116000 || v == 112002) {
                    if (v >= 140000) {
                        s.u8(1);
                    } else {
                        s.i16(1);
                    }
                    s.u8(22);
                    if (v >= 140001) {
                        s.u8(1);
                    }
                }
                s.i16(16).i16(32).u8(5).u8(0).u8(0);
                s.zeros(32).zeros(4).zeros(32).zeros(32).zeros(4).zeros(32);
                s.i16(0).i16(10).i16(5).i16(2).i16(1500).i16(3).i16(1).i32(1);
                if (v >= 140000) {
                    s.i32(0);
                } else {
                    s.i16(0);
                }
            }
        }
        break;
    // Adds no bytes of its own: the block goes straight on to the fields shared by every kind of
    // port.
    case OldTail::Wan:
        break;
    case OldTail::Ethernet:
        s.text("00000A000001").i32(0).i32(1).u8(1);
        if (v >= 130014) {
            s.u8(2);
        }
        // 350001 is the last version with this field; at 350002 the list of IPv6 subnets at the
        // end of the block begins.
        if (v >= 200017 && v < 350002) {
            s.i16(b.legacyIpv6Vlan);
        }
        if (v >= 400062) {
            s.u16(0x8100);
        }
        if (v >= 450011) {
            s.i32(0).u8(0).u8(0).u8(0);
        }
        if (v >= 470000) {
            s.u8(0);
        }
        break;
    }
    if (v >= 200012) {
        s.u8(0);
    }
    if (v >= 130015) {
        s.i32(b.state);
    }
    if (v >= 200014) {
        s.i32(b.ipv6GatewayLength).zeros(size_t(b.ipv6GatewayLength)).i32(6).zeros(6);
    }
    if (v >= 200015) {
        s.i32(16).zeros(16);
    }
    if (v >= 300004) {
        s.u8(2);
    }
    if (v >= 300047) {
        s.i16(1);
    }
    // An entry takes 24 bytes, and 56 from 400004 with the two extra runs of 16. A count of 0
    // leaves just the four bytes of the count.
    if (v >= 350002) {
        s.i32(b.ipv6SubnetCount);
        for (uint8_t i = 0; i < b.ipv6SubnetCount; ++i) {
            s.i16(64).u8(16).zeros(16).u16(1).u8(0).u16(1);
            if (v >= 400004) {
                s.zeros(16).zeros(16);
            }
        }
    }
}

// The items after the port blocks, each empty; `legacyIpv6` the entries of the old IPv6 table.
inline void WriteEmptyItems(Stream& s, int32_t v,
                            const std::vector<std::array<uint16_t, 8>>& legacyIpv6 = {},
                            int32_t loadTableRows = 0) {
    if (v >= 350003) {
        s.i32(0); // IMIX definitions
    }
    if (v >= 300001) {
        s.u16(0); // ATM ports
    }
    s.u16(0).u16(0); // flows, groups
    // `loadTableRows` goes out as a bare count with no row data behind it, so a test can claim
    // rows that have no words.
    if (v >= 140001) {
        s.u16(0);                                         // WAN ports
        s.u16(0).u16(0).i32(loadTableRows).i32(0).i32(0); // custom load table
        s.u16(0).u16(0).i32(0).i32(0);                    // frame-length table
        s.i32(1).u16(0);                                  // next path number, paths
    }
    if (v >= 200011) {
        s.i32(0).i32(0);
    }
    // Each entry is eight 16-bit groups, 16 bytes in all. For a version outside this range
    // `legacyIpv6` is ignored without notice.
    if (v >= 200012 && v < 400004) {
        s.i32(int32_t(legacyIpv6.size()));
        for (const auto& entry : legacyIpv6) {
            for (const uint16_t group : entry) {
                s.u16(group);
            }
        }
    }
    if (v >= 300019) {
        s.i32(0).i32(0);
    }
    if (v >= 300081) {
        s.i32(0).i32(0); // two class-of-service tables without keys
    }
    if (v >= 350001) {
        s.i32(0).i32(0).i32(0).f64(0);
    }
    if (v >= 400003) {
        for (int i = 0; i < 6; ++i) {
            s.text("");
        }
        s.text("Custom").i32(15).i32(0xE000);
        s.i32(1).i32(96).i32(2).text("0800").text("");
    }
    if (v >= 400004) {
        s.i32(-1).i32(-1).i32(0).i32(0);
    }
    // The checks follow the place in the stream, not the order of versions. Moving this one to the
    // end would bring the 1 written from 400047 four bytes too early.
    if (v >= 550002) {
        s.i32(0);
    }
    if (v >= 400029) {
        s.i32(0);
    }
    if (v >= 400043) {
        s.i32(0).i32(0);
    }
    if (v >= 400047) {
        s.i32(0).i32(1);
    }
    if (v >= 400071) {
        s.i32(0);
    }
    // The custom frame count, and the last four bytes of a current archive. WithCustomFrame in the
    // load guard tests cuts them off to write its own count, so an item added after this one would
    // break that cut.
    if (v >= 400081) {
        s.i32(0);
    }
}

// A whole archive of version `v` with these port blocks and empty items.
inline Bytes OldArchive(int32_t v, const std::vector<OldBlock>& blocks,
                        const std::vector<std::array<uint16_t, 8>>& legacyIpv6 = {},
                        int32_t loadTableRows = 0) {
    // The version is not part of these bytes. The loader learns it from the host's
    // "GENERAL/Version" string, so a test for another layout must call SetVersion with the same
    // number.
    Stream s;
    s.i32(int32_t(blocks.size()));
    for (const OldBlock& b : blocks) {
        WriteOldBlock(s, v, b);
    }
    WriteEmptyItems(s, v, legacyIpv6, loadTableRows);
    return s.bytes;
}

} // namespace wickmere_test
