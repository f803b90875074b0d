/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs ZEK Pagewise Reader"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\LFWI.RSP /L1:LFWI.ERR /L2:LFWI.HST /L3:LFWI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
