# bash completion for devadodu, the configuration program of the Veltro components.
# Switches are completed in the case they are begun in (upper case for a bare "/"), long
# options, the components of --export, and files: the response file after an unattended
# switch, the file --export writes, the workstation's directory after --root.

_devadodu() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local switches="/QLT /SGW /SIP /TRB /MRV /LFWMGR /BOOKS /PSCRIPT
        /CIDQLT /CIDSGW /CIDSIPV1 /CIDSIPV2 /CIDMRV /CIDTRB
        /CIDLFW /CIDSGWBK /CIDQLTBK /CIDSIPBK /CIDMRVBK /CIDTRBBK
        /CIDSGWPS /CIDQLTPS /CIDSIPPS /CIDMRVPS /CIDTRBPS
        /XCIDQLT /XCIDSGW /XCIDSIP /XCIDMRV /XCIDTRB /XTRBDEL /X"
    local options="--help --version --root --strict --check --json --export --history --undo --force"

    # What follows a word that takes an argument.
    case ${prev^^} in
        /XCIDQLT | /XCIDSGW | /XCIDSIP | /XCIDMRV | /XCIDTRB)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --EXPORT)
            mapfile -t COMPREPLY < <(compgen -W "qlt sgw sip mrv" -- "${cur,,}")
            return ;;
        --ROOT)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return ;;
    esac
    if ((COMP_CWORD >= 3)) && [[ ${COMP_WORDS[COMP_CWORD-2]} == --export ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi

    case $cur in
        --*) mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur") ;;
        /*)
            # The scan ignores case: complete in the case of the first letter typed.
            local word
            if [[ ${cur:1:1} == [[:lower:]] ]]; then
                COMPREPLY=()
                for word in ${switches,,}; do [[ $word == "${cur,,}"* ]] && COMPREPLY+=("$word"); done
            else
                COMPREPLY=()
                for word in $switches; do [[ $word == "${cur^^}"* ]] && COMPREPLY+=("$word"); done
            fi ;;
        *) mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur") ;;
    esac
}
complete -F _devadodu devadodu
