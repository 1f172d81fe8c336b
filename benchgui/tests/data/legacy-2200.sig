; A configuration of version 2200: "P n" sections with a 73-character Generic.
[Setup]
SigFileVersion= 2200
[P 4]
Generic=70000000000000000000000000A0000010000000000000000000000002100000000000000
