; The frame-relay back-to-back configuration: the two serial WAN ports of the frame-relay chassis
; as one pair, LMI on both, the first on DLCI 100 and the second on DLCI 200, which the network
; joins. The first port's PPP password stands as an earlier version wrote it, in plain text: the
; next save keeps it only in protected form.
[Setup]
SigFileVersion= 3023
VendorName=Vendor
ProductName=Product
Topology=0
[000003000]
Generic=0000000010100000000020100C0A80A02C0A80A01000000000000000011000000000000000040004000000000000AAAA03
NetsIPs=
FRLinkManagement= 1
FRDLCI= 100
ProtoStack= 1
FRIPAddress=C0A80A01
pppOurID=bench-a
pppOurPW=example-only
[000004000]
Generic=0000000020100000000010100C0A80A01C0A80A02000000000000000011000000000000000040004000000100000AAAA03
NetsIPs=
FRLinkManagement= 1
FRDLCI= 200
ProtoStack= 1
FRIPAddress=C0A80A02
[121]
Pairs= 1
1=000003000,000004000
[12Many]
Direction=0
Pairs= 0
