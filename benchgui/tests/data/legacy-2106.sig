; A configuration of version 2106: "Port n" sections, one key per setting.
[Setup]
SigFileVersion= 2106
[Port 4]
Protocol=5
MACSource=000000ABCDEF
Duplex=1
UseSRA=1
NetsIPs=C0A80000,
[Port 2]
Speed=0
