# shellcheck shell=bash
# Clean-up steps of a stage, sourced by the stages that change something
# outside their build folders: each step runs when the stage ends, however
# it ends (success, failure under set -e, Ctrl-C, SIGTERM), the step added
# last first.
# Usage: on_exit COMMAND [ARGUMENT...]

on_exit_steps=()

on_exit() {
  on_exit_steps=("$(printf '%q ' "$@")" "${on_exit_steps[@]}")
  trap run_on_exit_steps EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

run_on_exit_steps() {
  local step
  for step in "${on_exit_steps[@]}"; do
    eval "$step" || true
  done
  on_exit_steps=()
}
