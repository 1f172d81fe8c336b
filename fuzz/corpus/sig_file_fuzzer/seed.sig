[Setup]
SigFileVersion= 3023
TrialLength= 10
TestDuration 1= 60
InitialRate 2= 50.5
CustomNumberSizes= 3
CustomSizesArray1=64~128~
CustomMaxRateArray2=99,5~100.00~
Topology=1
VendorName=Acme
[File]
RecentFile1=/tmp/x.sig
[Setup]
TotalCommConnection= 10
Hostname 1=lab
